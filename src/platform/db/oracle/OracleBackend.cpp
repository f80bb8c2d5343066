#include "platform/db/oracle/OracleBackend.h"

namespace db {
namespace {

// Stands in until the client backend exists: every connect reports the missing client.
class NoClientBackend : public Backend {
public:
    void Connect(const ConnectSettings&) override { DetectClient(); }
    void Disconnect() override {}
    bool Connected() const override { return false; }
    std::unique_ptr<Cursor> Open(const std::string&, const std::vector<Param>&) override { throw NotConnected(); }
    void Execute(const std::string&, const std::vector<Param>&) override { throw NotConnected(); }
    std::string ServerVersion() override { return {}; }
    std::string ClientVersion() override { return {}; }
    int ClientVersionNumber() override { return 0; }
    bool ClientPrepared() override { return false; }
    void DetectClient() override { throw ClientError("The Oracle client library is not available in this build"); }
    bool IsConnectionLost(const Error&) const override { return false; }

private:
    static Error NotConnected() { return Error(3114, "ORA-03114: not connected to ORACLE"); }
};

}  // namespace

std::unique_ptr<Backend> MakeOracleBackend() { return std::make_unique<NoClientBackend>(); }

}  // namespace db
