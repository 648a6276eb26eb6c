#pragma once
// The company database of one log-on to the document interface. Every object the log-on hands
// out shares it, so ending the log-on ends their access to the database too.
#include <memory>
#include <string>

namespace ado {
class Connection;
}

namespace erp {

class LigacaoApi {
public:
    LigacaoApi(std::shared_ptr<ado::Connection> bd, std::string utilizador);
    ~LigacaoApi();
    LigacaoApi(const LigacaoApi&) = delete;
    LigacaoApi& operator=(const LigacaoApi&) = delete;

    // The open connection; errLigacaoTerminada once the log-on has ended.
    ado::Connection& bd() const;
    // The ERP user of the log-on, recorded as the author of what it inserts.
    const std::string& utilizador() const { return utilizador_; }
    bool ativa() const { return static_cast<bool>(bd_); }
    // Closes the connection; later database work of the handed-out objects raises.
    void terminar();

private:
    std::shared_ptr<ado::Connection> bd_;
    std::string utilizador_;
};

}  // namespace erp
