#pragma once
// The classes of the document interface by programmatic identifier. They are reached through a
// log-on (their documents need its company database), not through the class registry:
//   SageApiNextPlus.DocumentoComercial       DocumentoComercial
//   SageApiNextPlus.LinhaDocumento           LinhaDocumentoErp
//   SageApiNextPlus.LotesLinha               lots of a line
//   SageApiNextPlus.NumSerieLinha            serial numbers of a line
//   SageApiNextPlus.DocumentoContabilistico  accounting document
//   SageApiNextPlus.DocumentoFinanceiro      financial document
//   SageApiNextPlus.LinhaContaCorrente       current-account line
// The last five are bare objects: this system drives none of their members.
#include <automation/object.h>

#include <memory>
#include <string>
#include <string_view>

namespace erp {

class LigacaoApi;

inline constexpr std::string_view kProgIdDocumentoComercial = "SageApiNextPlus.DocumentoComercial";
inline constexpr std::string_view kProgIdLinhaDocumento = "SageApiNextPlus.LinhaDocumento";
inline constexpr std::string_view kProgIdLotesLinha = "SageApiNextPlus.LotesLinha";
inline constexpr std::string_view kProgIdNumSerieLinha = "SageApiNextPlus.NumSerieLinha";
inline constexpr std::string_view kProgIdDocumentoContabilistico = "SageApiNextPlus.DocumentoContabilistico";
inline constexpr std::string_view kProgIdDocumentoFinanceiro = "SageApiNextPlus.DocumentoFinanceiro";
inline constexpr std::string_view kProgIdLinhaContaCorrente = "SageApiNextPlus.LinhaContaCorrente";

// A new object of the class (the name compared without regard to case); 429 for a name the
// interface does not know.
automation::ObjectRef criarObjetoApi(const std::shared_ptr<LigacaoApi>& ligacao, std::string_view progId);

}  // namespace erp
