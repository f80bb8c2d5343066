/*
 * Adapts a db::Connection to the ConnectTarget interface that the connect procedure drives. Each
 * override forwards to the connection held by reference, so that connection must outlive the
 * adapter.
 */
#pragma once

#include "core/connect/Conectare.h"
#include "platform/db/Db.h"
#include "platform/db/oracle/OracleBackend.h"

// The program's connection component as the connect procedure drives it.
class DbConnectTarget : public ConnectTarget {
public:
    explicit DbConnectTarget(db::Connection& connection) : c_(connection) {}
    void Disconnect() override { c_.Disconnect(); }
    void SetOption(const std::string& name, const std::string& value) override { c_.SetOption(name, value); }
    // The three login fields are only assigned here; nothing reaches the database until Connect is
    // called.
    void SetLogin(const std::string& user, const std::string& password, const std::string& server) override {
        c_.Username = user;
        c_.Password = password;
        c_.Server = server;
    }
    void Connect() override { c_.Connect(); }
    bool ClientPrepared() override { return c_.ClientPrepared(); }
    void DetectClient() override { c_.DetectClient(); }
    // Goes to the free function db::SetOracleConfigDir, not to the held connection, so the folder
    // applies beyond this one connection.
    void SetClientConfigDir(const std::string& folder) override { db::SetOracleConfigDir(folder); }
    int ClientVersionNumber() override { return c_.ClientVersionNumber(); }
    std::string ServerVersion() override { return c_.ServerVersion(); }
    std::string ClientVersion() override { return c_.ClientVersion(); }

private:
    db::Connection& c_;
};
