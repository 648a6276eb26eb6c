#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "automation/object.h"

namespace lumarck {

enum class EnumResult : std::int32_t { Sucesso = 0, Erro = 1, Aviso = 2 };

// The outcome that validations and the import of internal documents answer. Late-bound callers
// get and let Mensagem, tipo and ErroNum by name.
class Result : public automation::Dispatchable<Result> {
public:
    static constexpr std::string_view kClsid = "{1DDAD27F-D74D-4CBF-BA3F-14171F3D00A7}";

    static const automation::MemberTable<Result>& members();
    std::string typeName() const override { return "Result"; }

    const std::string& Mensagem() const { return mensagem_; }
    void setMensagem(std::string vData) { mensagem_ = std::move(vData); }
    EnumResult tipo() const { return tipo_; }
    void setTipo(EnumResult vData) { tipo_ = vData; }
    std::int32_t ErroNum() const { return erroNum_; }
    void setErroNum(std::int32_t vData) { erroNum_ = vData; }

private:
    std::string mensagem_;
    EnumResult tipo_ = EnumResult::Sucesso;
    std::int32_t erroNum_ = 0;
};

using ResultRef = std::shared_ptr<Result>;

inline ResultRef newResult() { return std::make_shared<Result>(); }

}  // namespace lumarck
