/*
 * Creates the API's objects from a ProgID. A table pairs each ProgID with a factory, and the first
 * entry equal to the requested text makes the object. A document is built over the shared
 * connection and a line without it; the other entries give an object that refuses every member.
 */
#include "erp/api/objetos_api.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include <array>

#include "erp/api/documento_comercial.h"

namespace erp {
namespace {

// An object of a kind the interface hands out but this system never drives: it has no members.
class ObjetoApi : public automation::Object {
public:
    // Keeps what follows the first dot, so "A.B" gives "B". Without a dot, find returns npos, npos
    // + 1 wraps to 0 and the whole text stays.
    explicit ObjetoApi(std::string_view progId) : tipo_(progId.substr(progId.find('.') + 1)) {}
    automation::Variant invoke(std::string_view member, automation::CallKind, automation::Args&) override {
        automation::raiseMemberNotFound(tipo_, member);
    }
    std::string typeName() const override { return tipo_; }

private:
    std::string tipo_;
};

using Criar = automation::ObjectRef (*)(const std::shared_ptr<LigacaoApi>&, std::string_view progId);

automation::ObjectRef documento(const std::shared_ptr<LigacaoApi>& ligacao, std::string_view) {
    return std::make_shared<DocumentoComercial>(ligacao);
}
automation::ObjectRef linha(const std::shared_ptr<LigacaoApi>&, std::string_view) {
    return std::make_shared<LinhaDocumentoErp>();
}
automation::ObjectRef simples(const std::shared_ptr<LigacaoApi>&, std::string_view progId) {
    return std::make_shared<ObjetoApi>(progId);
}

struct Classe {
    std::string_view progId;
    Criar criar;
};

constexpr std::array<Classe, 7> kClasses{{
    {kProgIdDocumentoComercial, &documento},
    {kProgIdLinhaDocumento, &linha},
    {kProgIdLotesLinha, &simples},
    {kProgIdNumSerieLinha, &simples},
    {kProgIdDocumentoContabilistico, &simples},
    {kProgIdDocumentoFinanceiro, &simples},
    {kProgIdLinhaContaCorrente, &simples},
}};

}  // namespace

automation::ObjectRef criarObjetoApi(const std::shared_ptr<LigacaoApi>& ligacao, std::string_view progId) {
    // The factory gets the table's spelling of the ProgID rather than the caller's, so an
    // ObjetoApi's type name does not depend on how the caller wrote it.
    for (const auto& c : kClasses)
        if (automation::equalsText(c.progId, progId)) return c.criar(ligacao, c.progId);
    automation::raise(automation::errCantCreate,
                      "ActiveX component can't create object: " + std::string(progId), "SageApiNextPlus");
}

}  // namespace erp
