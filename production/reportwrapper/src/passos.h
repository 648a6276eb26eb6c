/*
 * Holds fixed message texts in two groups: steps, which the code hands to passo as it reaches
 * them, and origins, which it hands to comRelatorio to close an error message. The views point at
 * string literals, which live as long as the program, so they can be kept and passed on freely.
 * The tests compare several of these texts letter by letter, so spelling and case are part of what
 * the wrapper shows to the outside.
 */
#pragma once
// The texts of the wrapper's steps, raised through Executar, and the last lines of its error
// reports, which name the procedure the error ended.
#include <string_view>

namespace lumarck::passos {

inline constexpr std::string_view VerificarExistencia = "Verificar existência do mapa ->";
inline constexpr std::string_view MapaExiste = "Mapa Existe";
inline constexpr std::string_view MapaNaoExiste = "Mapa não existe";
inline constexpr std::string_view Runtime10 = "Instancia runtime crystal reports versão 10";
inline constexpr std::string_view Runtime85 = "Instancia runtime crystal reports versão 8.5";
inline constexpr std::string_view AbrirMapa = "Abrir Mapa";
inline constexpr std::string_view FicheiroParametros = "Ficheiro de parametros ->";
inline constexpr std::string_view LigarMapaBaseDados = "Ligar o mapa a base de dados";
inline constexpr std::string_view CopiarParametros = "Copiar Paramentros para variaveis internas";
inline constexpr std::string_view InicioEcran = "Inicio da visualização no ecran";
inline constexpr std::string_view VisualizarEcran = "Visualizar no ecran";
inline constexpr std::string_view InstanciarForm = "instanciar form de visualização";
inline constexpr std::string_view FimEcran = "fim de preparação do ecran";
inline constexpr std::string_view InicioRecebidos = "Inicio de atribuição de parametros recebidos";
inline constexpr std::string_view FimRecebidos = "Fim de atribuição de parametros recebidos";
inline constexpr std::string_view AdicionarParametro = "Adicionar Parametro ->";

// For a report with one subreport pLigaMapaBD raises this text, the pair for the tables,
// AtribuirSubreports, the pair for the tables again, and last FimSubreports.
inline constexpr std::string_view InicioBaseDadosMapa = "Inicio de atribuição da base de dados ao mapa";
// Raised before the search for subreports starts, so it appears for a report that has none too.
inline constexpr std::string_view AtribuirSubreports = "Atribuir a base de dados aos subreports";
// Missing when an error ends the walk through the areas. An error inside pIndicarBD does not hold
// it back, for it is reported there and the walk goes on.
inline constexpr std::string_view FimSubreports = "Fim de atribuir a base de dados aos subreports";
// Raised once for each database: a report with two subreports gives three such pairs.
inline constexpr std::string_view InicioTabelas =
    "Inicio de ligação das tabelas da base de dados as tabelas do mapa";
// Also raised when a table did not connect, since that only changes the answer of pIndicarBD. A
// runtime error in the loop skips it.
inline constexpr std::string_view FimTabelas =
    "Fim de ligação das tabelas da base de dados as tabelas do mapa";
// The printer test looks for this text and the next one by their exact wording.
inline constexpr std::string_view InicioImpressora = "Inicio da visualização na impressora";
inline constexpr std::string_view FimImpressora = "Fim da visualização na impressora";
inline constexpr std::string_view InicioPDF = "Inicio da Visualização PDF";
// The tests look for this text with its capital "I" in "FIm". They expect it even when the save
// dialog is cancelled and no file is written, so it tells that the step ended, not that a PDF
// exists.
inline constexpr std::string_view FimPDF = "FIm da Visualização PDF";
inline constexpr std::string_view InicioEmail = "Inicio da visualização por email";
inline constexpr std::string_view FimEmail = "Fim da visualização por email";
inline constexpr std::string_view InicioExcel = "Inicio da visualização por Excel";
// Expected by the Excel test after the workbook is written.
inline constexpr std::string_view FimExcel = "Fim da visualização por Excel";
inline constexpr std::string_view InicioEscolheDestino = "Inicio EscolheDestino";
inline constexpr std::string_view CriarJanela = "Criar Janela";
inline constexpr std::string_view MostrarJanela = "Mostrar Janela";
inline constexpr std::string_view EsperaDecisao = "A espera de decisão";
inline constexpr std::string_view RetirarJanela = "Retirar Janela";
inline constexpr std::string_view Terminar = "Terminar";

inline constexpr std::string_view InicioAbreMapa = "Inicio Abre Mapa";
inline constexpr std::string_view InicioJanelaPedidos = "Inicio criação da Janela de Pedidos";
inline constexpr std::string_view FimJanelaPedidos = "Fim criação da Janela de Pedidos";
inline constexpr std::string_view InicioAtribuicaoJanela = "Inicio da atribuição de parametros ao mapa";
inline constexpr std::string_view FimAtribuicaoJanela = "Fim da atribuição de parametros ao mapa";

}  // namespace lumarck::passos

namespace lumarck::origens {

// The module in these texts is plain text, not taken from the C++ class. pLigaMapaBD, for one, is
// a method of CrystalReportMain and its text says modCrystal, so to find the code behind a
// message, search for the constant that holds the text.
inline constexpr std::string_view ExecutaMapa_Recordset = "Na função ExecutaMapa_Recordset do modCrystal";
inline constexpr std::string_view pExisteMapa = "Na função pExisteMapa do clCristal2010";
inline constexpr std::string_view pStartCrystal = "Na função pStartCrystal do modCrystal";
inline constexpr std::string_view pStopCrystal = "Na função pStopCrystal do modCrystal";
inline constexpr std::string_view pAbrirFicheiroMapa = "Na função pAbrirFicheiroMapa do modCrystal";
inline constexpr std::string_view pIndicarBDRecordset = "Na função pIndicarBDRecordset do modCrystal";
inline constexpr std::string_view pAtribuirParametrosSemSerDoEcran =
    "Na função pAtribuirParametrosSemSerDoEcran do modCrystal";
inline constexpr std::string_view VisualizarEcran = "Na função VisualizarEcran do modCrystal";
inline constexpr std::string_view ExecutaMapa = "Na função ExecutaMapa do modCrystal";
// The text says "Impressora" where the constant says VisualizarImpressora, and a test on the paper
// format checks the text.
inline constexpr std::string_view VisualizarImpressora = "Na função Impressora do modCrystal";
inline constexpr std::string_view VisualizarPDF = "Na função VisualizarPDF do modCrystal";
inline constexpr std::string_view VisualizarEmail = "Na função VisualizarEmail do modCrystal";
inline constexpr std::string_view VisualizarExcel = "Na função VisualizarExcel do modCrystal";
inline constexpr std::string_view pLigaMapaBD = "Na função pLigaMapaBD do modCrystal";
// An error in a table appears under this origin only: comRelatorio in pIndicarBD catches it before
// the one in pLigaMapaBD can see it.
inline constexpr std::string_view pIndicarBD = "Na função pIndicarBD do modCrystal";
inline constexpr std::string_view CriarFicheioTTX = "Na função CriarFicheioTTX do CrystalTools";
inline constexpr std::string_view pCriaCamposEcran = "Na função pCriaCamposEcran do fPedidos";
inline constexpr std::string_view pAtribuirParametros = "Na função pAtribuirParametros do clCristal2011";
inline constexpr std::string_view ListaDoCampo = "Na função Lista_Click do fPedidos";
inline constexpr std::string_view BotaoDaJanela = "Na função botao_Click do fPedidos";

}  // namespace lumarck::origens
