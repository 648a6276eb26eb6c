/*
 * Runs the caller's query, keeps its records as rows of text, and lets the user choose among them
 * in a modal window. The calls have an order: connection and SQL first, then carregar, then any
 * changes to the columns, then mostrar, since each load makes new columns. The member tables offer
 * the same methods to late-bound callers by name. The chosen keys stay in a collection until the
 * next mostrar.
 */
#include "lista/lista_selecao.h"

#include <ado/field.h>
#include <ado/recordset.h>
#include <automation/com_error.h>
#include <automation/convert.h>

#include "janela_lista.h"

namespace maker {
namespace {

using automation::Args;
using automation::CallKind;
using automation::Variant;

std::string textOf(const Variant& value) {
    if (value.isNull() || value.isEmpty()) return {};
    return automation::CStr(value);
}

// `lista.Colunas(1)` and `lista.Selecionados(1)`: a property read with an index reads the item.
template <class Owner, class Get>
Variant collectionOrItem(Owner& self, Args& args, Get get) {
    Variant collection = get(self);
    if (args.empty()) return collection;
    // Passes the arguments on without a member name, which reaches the default member: Colunas(2)
    // ends in the Item of ColunasLista, with its range check.
    return automation::get(collection.asObject(), "", args);
}

}  // namespace

// The table is built on the first call and shared by all the objects. The title is not in it, so
// late-bound callers can change only visibility and width.
const automation::MemberTable<ColunaLista>& ColunaLista::members() {
    static const automation::MemberTable<ColunaLista> table = [] {
        automation::MemberTable<ColunaLista> t;
        t.property("Oculta", &ColunaLista::oculta, &ColunaLista::setOculta);
        t.property("Largura", &ColunaLista::largura, &ColunaLista::setLargura);
        return t;
    }();
    return table;
}

const automation::MemberTable<ColunasLista>& ColunasLista::members() {
    static const automation::MemberTable<ColunasLista> table = [] {
        automation::MemberTable<ColunasLista> t;
        t.raw("Item", CallKind::Get, [](ColunasLista& c, Args& a) {
            if (a.size() != 1) automation::raiseWrongArguments("Item");
            return Variant(c.item(automation::CInt(a[0])));
        });
        t.get("Count", &ColunasLista::count);
        t.defaultMember("Item");
        return t;
    }();
    return table;
}

// The reference points into the vector and is good until the next reset; copy the pointer to keep
// a column longer.
const std::shared_ptr<ColunaLista>& ColunasLista::item(int16_t index) const {
    if (index < 1 || index > count()) automation::raise(automation::errSubscript);
    return colunas_[static_cast<std::size_t>(index - 1)];
}

// Makes new columns even when the titles are unchanged, so widths and hidden flags set earlier are
// lost. A caller still holding an old column changes nothing in the list.
void ColunasLista::reset(const std::vector<std::string>& titulos) {
    colunas_.clear();
    for (const auto& titulo : titulos) colunas_.push_back(std::make_shared<ColunaLista>(titulo));
}

const automation::MemberTable<ListaSelecao>& ListaSelecao::members() {
    static const automation::MemberTable<ListaSelecao> table = [] {
        automation::MemberTable<ListaSelecao> t;
        t.raw("LigacaoAdo", CallKind::Set, [](ListaSelecao& l, Args& a) {
            if (a.empty()) automation::raiseWrongArguments("LigacaoAdo");
            // The value being assigned is the last argument.
            const auto& object = a.back().asObject();
            auto ligacao = std::dynamic_pointer_cast<ado::Connection>(object);
            // The cast gives null both for no object and for one of the wrong type. Only the
            // second is an error; assigning no object clears the connection.
            if (object && !ligacao) automation::raise(automation::errTypeMismatch);
            l.setLigacaoAdo(std::move(ligacao));
            return Variant();
        });
        t.raw("LigacaoAdo", CallKind::Get, [](ListaSelecao& l, Args&) { return Variant(l.ligacaoAdo()); });
        t.property("Sql", &ListaSelecao::sql, &ListaSelecao::setSql);
        t.property("Titulo", &ListaSelecao::titulo, &ListaSelecao::setTitulo);
        t.property("LarguraJanela", &ListaSelecao::larguraJanela, &ListaSelecao::setLarguraJanela);
        t.property("SelecaoMultipla", &ListaSelecao::selecaoMultipla, &ListaSelecao::setSelecaoMultipla);
        t.raw("Selecionados", CallKind::Get, [](ListaSelecao& l, Args& a) {
            return collectionOrItem(l, a, [](ListaSelecao& s) { return Variant(s.selecionados()); });
        });
        t.raw("Colunas", CallKind::Get, [](ListaSelecao& l, Args& a) {
            return collectionOrItem(l, a, [](ListaSelecao& s) { return Variant(s.colunas()); });
        });
        t.method("Carregar", &ListaSelecao::carregar);
        t.method("Mostrar", &ListaSelecao::mostrar);
        return t;
    }();
    return table;
}

// Both collections exist from the start, so reading them before the first load or showing gives an
// empty one and not a null.
ListaSelecao::ListaSelecao()
    : selecionados_(std::make_shared<automation::Collection>()), colunas_(std::make_shared<ColunasLista>()) {}

// Everything is read into local variables and stored only at the end, so a query that fails leaves
// the earlier rows and columns in place.
void ListaSelecao::carregar() {
    if (!ligacao_) automation::raise(automation::errObjectNotSet);
    auto recordset = ligacao_->execute(sql_);
    ado::Fields& fields = recordset->fields();
    const auto count = static_cast<std::size_t>(fields.count());
    std::vector<std::string> titulos;
    for (std::size_t i = 0; i < count; ++i) titulos.push_back(fields.item(i)->name());
    std::vector<Linha> linhas;
    // A statement that returns no fields gives no rows; without the check on count, front() below
    // would be called on an empty vector.
    for (; count > 0 && !recordset->eof(); recordset->moveNext()) {
        Linha linha;
        for (std::size_t i = 0; i < count; ++i) linha.textos.push_back(textOf(fields.item(i)->value()));
        // The key is the text of the first field, so a null there gives an empty key.
        linha.chave = linha.textos.front();
        linhas.push_back(std::move(linha));
    }
    recordset->close();
    colunas_->reset(titulos);
    linhas_ = std::move(linhas);
}

std::string ListaSelecao::mostrar() {
    auto escolhidos = std::make_shared<automation::Collection>();
    // A new collection is used instead of emptying the old one, so one that a caller kept from an
    // earlier showing does not change.
    selecionados_ = escolhidos;  // a cancel, or a failure, leaves it empty
    JanelaLista janela(*this);
    // The modal show returns once the window has been hidden, so the choice is complete when it is
    // read below.
    janela.show(forms::Modality::Modal);
    const std::vector<std::string> chaves = janela.escolhidos();
    janela.unload();
    for (const auto& chave : chaves) escolhidos->add(Variant(chave));
    // A chosen row whose key is empty also answers ""; the count of the selected keys tells it
    // from a cancel.
    return chaves.empty() ? std::string() : chaves.front();
}

}  // namespace maker
