// Tested by tests/platform/db/db_test.cpp and tests/platform/db/localdict_test.cpp
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DateTime.h"

// Database access as the program needs it: one connection, read-only queries read
// row by row, and single PL/SQL blocks. Two backends stand behind it: the Oracle
// client (loaded at run time) and the local dictionary (an SQLite file).
namespace db {

// A database error: the Oracle error number (ORA-nnnnn; 0 when the error has none)
// and the full message as the server words it ("ORA-00942: table or view does not exist").
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// The Oracle client library cannot be loaded or prepared; the message names what is missing.
class ClientError : public Error {
public:
    explicit ClientError(const std::string& message) : Error(0, message) {}
};

// Why a connection was lost (the numbers the program logs).
enum class LostCause { Unknown = 0, Execute = 1, Open = 2, Connect = 8 };

// One column value of a fetched row.
struct Value {
    bool isNull = true;
    std::string text;  // the value as Oracle prints it (numbers without ".0", dates dd.mm.yyyy hh:mm:ss)
    bool isDate = false;
    DateTime date;  // for date columns
};

// A bind value by name, matched without regard to case (":Priv" and ":PRIV" are one).
struct Param {
    std::string name;  // without the colon
    std::string text;
    bool isNull = false;
};

// The rows of one open statement.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual std::size_t ColumnCount() const = 0;
    virtual std::string ColumnName(std::size_t index) const = 0;  // upper-case, as Oracle names it
    // Moves to the next row; false when there is none. Throws Error.
    virtual bool Next() = 0;
    virtual Value Get(std::size_t index) const = 0;  // LONG and CLOB values whole
    // The same into a value kept from the row before, whose text keeps its storage.
    virtual void Read(std::size_t index, Value& into) const { into = Get(index); }
};

// What a backend receives when the connection opens.
struct ConnectSettings {
    std::string user;
    std::string password;                        // clear text; a backend never logs or keeps it beyond the connect
    std::string server;                          // client mode: the alias; direct mode: host:port:service
    std::map<std::string, std::string> options;  // provider options without the "Oracle." prefix
};

// One backend session. Every failing call throws Error.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void Connect(const ConnectSettings& settings) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    virtual std::unique_ptr<Cursor> Open(const std::string& sql, const std::vector<Param>& params) = 0;
    virtual void Execute(const std::string& block, const std::vector<Param>& params) = 0;
    virtual std::string ServerVersion() = 0;  // dotted, e.g. "19.3.0.0.0"
    virtual std::string ClientVersion() = 0;  // dotted
    virtual int ClientVersionNumber() = 0;    // e.g. 19000 for 19.0.0, 8100 for 8.1.0
    virtual bool ClientPrepared() = 0;
    virtual void DetectClient() = 0;  // throws ClientError when no client library can be loaded
    // Client mode: the Oracle home (its folder) whose client library to load; "" leaves
    // the choice to the library's own search. A process holds one client library, and
    // after the first attempt to load it (whatever its outcome) the choice no longer
    // changes anything. Returns the home whose library is (or was tried, or will be)
    // loaded; "" for the library's own search.
    virtual std::string UseClientHome(const std::string& home) { return home; }
    // Whether an error means the session is gone (ORA-03113, 03114, 03135, 00028, 01012, 12537 ...).
    virtual bool IsConnectionLost(const Error& error) const = 0;
};

using BackendFactory = std::function<std::unique_ptr<Backend>(const ConnectSettings& settings)>;

// The factory the program uses: the local dictionary when one is configured, else the Oracle client.
BackendFactory DefaultBackendFactory();

// The connection component: settings, the error and connection-lost events, and one backend session.
class Connection {
public:
    explicit Connection(BackendFactory factory = DefaultBackendFactory());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::string Username;
    std::string Password;  // held only for the next Connect; cleared by it
    std::string Server;

    // Provider options by full name ("Oracle.Direct", "Oracle.ConnectMode", "Oracle.HomeName",
    // "Oracle.Schema"); an empty value removes the option.
    void SetOption(const std::string& name, const std::string& value);
    std::string Option(const std::string& name) const;

    void Connect();  // OnError is called before the exception leaves
    void Disconnect();
    bool Connected() const;
    std::string ServerVersion();
    std::string ClientVersion();
    int ClientVersionNumber();
    bool ClientPrepared();
    void DetectClient();
    std::string UseClientHome(const std::string& home);  // see Backend::UseClientHome

    // Called with the error before the failing call raises it.
    std::function<void(const Error&)> OnError;
    // Called when a failing call shows that the session is gone.
    std::function<void(LostCause)> OnConnectionLost;

    // For Query and Script.
    Backend& Session();
    void ReportError(const Error& error, LostCause where);

private:
    BackendFactory factory_;
    std::unique_ptr<Backend> backend_;
    std::map<std::string, std::string> options_;
};

// One field of the current row.
class Field {
public:
    explicit Field(const Value* value) : value_(value) {}
    // Valid until the query moves on; assigned to a kept string, it reuses that string's storage.
    const std::string& AsString() const;
    int AsInteger() const;        // NULL gives 0
    double AsFloat() const;       // NULL gives 0
    DateTime AsDateTime() const;  // NULL gives an invalid date
    bool IsNull() const;

private:
    const Value* value_;
};

// A read-only query: SQL as lines (sent joined by line breaks, since lines may end in
// "--" comments), named binds, rows read one by one.
class Query {
public:
    explicit Query(Connection& connection);
    ~Query();

    std::vector<std::string> SQL;
    void SetParam(const std::string& name, const std::string& value);
    void SetParamNull(const std::string& name);
    void ClearParams();

    void Open();  // runs the statement and reads the first row; throws Error
    void Close();
    bool Active() const;
    bool Eof() const;
    void Next();                                       // throws Error
    Field FieldByName(const std::string& name) const;  // without regard to case; throws Error when missing
    bool HasField(const std::string& name) const;
    std::vector<std::string> FieldNames() const;

private:
    Connection& connection_;
    std::vector<Param> params_;
    std::unique_ptr<Cursor> cursor_;
    std::vector<std::string> names_;  // the cursor's column names, read once
    std::vector<Value> row_;
    bool eof_ = true;
};

// One anonymous PL/SQL block; errors pass the connection's error event.
class Script {
public:
    explicit Script(Connection& connection);
    std::vector<std::string> SQL;
    void Execute();  // throws Error

private:
    Connection& connection_;
};

}  // namespace db
