#pragma once
// The cloud transfer on the fake relay channel: the cloud session rig, a small parameter
// database (table Ostrel_v2 with a group header and five rows, one of them always written)
// with the store around it, and the transfer. The relay's side is played through `relay`;
// `device` answers requests the way a device behind the relay does, from its own values.
#include "CloudSessionRig.h"

#include "cloud/session/CloudTransfer.h"
#include "core/SettingsKeys.h"
#include "store/ParameterStore.h"
#include "store/SqlDatabase.h"

#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel::test {

inline void createTransferDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("no database");
    const char* sql =
        "CREATE TABLE Ostrel (id INTEGER PRIMARY KEY, section TEXT, parameter TEXT, value TEXT,"
        " device_value TEXT, file_value TEXT, default_value TEXT, enable INTEGER,"
        " write_default INTEGER);"
        "CREATE TABLE Ostrel_v2 (id INTEGER PRIMARY KEY, section TEXT, parameter TEXT, value TEXT,"
        " device_value TEXT, file_value TEXT, default_value TEXT, enable INTEGER,"
        " write_default INTEGER, v1_id INTEGER);"
        "INSERT INTO Ostrel_v2 (id, section, parameter, default_value, enable, write_default)"
        " VALUES (1, NULL, NULL, NULL, 1, 0), (2, 'SERVER', 'ip', '10.0.0.1', 1, 0),"
        " (3, 'SERVER', 'port', '5000', 1, 0), (4, 'NET', 'name', 'box', 1, 0),"
        " (5, 'NET', 'dhcp', '1', 1, 1), (6, 'NET', 'apn', 'web', 1, 0);"
        "UPDATE Ostrel_v2 SET value = default_value;";
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    sqlite3_close(db);
    if (code != SQLITE_OK) throw std::runtime_error("the test tables were not made");
}

struct CloudTransferRig {
    explicit CloudTransferRig(int prgParam = 1)
        : session("[CLOUD]\r\nPrgParam=" + std::to_string(prgParam) + "\r\n"),
          db(session.shell, session.log) {
        const std::string path = session.dir.file("data.db");
        createTransferDatabase(path);
        if (!db.open(path, {})) throw std::runtime_error("the test database does not open");
        store = std::make_unique<ParameterStore>(db, session.shell, session.codePage, 2);
        transfer = std::make_unique<CloudTransfer>(
            CloudTransferParts{session.loop, session.shell, session.settings, session.codePage,
                               *store, session.session, session.features, session.results});
        transfer->setAutosave([this] { ++autosaves; });
        session.loginToDevice();
        session.relay.takeSent();
    }
    ~CloudTransferRig() {
        transfer.reset();
        store.reset();
        db.close();
    }

    // A column of the row with that id (the text "<NULL>" for NULL).
    std::string column(const std::string& name, int id) {
        return db.selectValue("Ostrel_v2", "IFNULL(" + name + ",'<NULL>')", "id=?1",
                              {static_cast<std::int64_t>(id)});
    }
    std::string sessionId() const { return session.sessionId(); }
    std::string request(const std::string& token) const { return session.fromDevice(token); }
    void deliver(const std::string& tokens) { session.relay.deliver(session.fromDevice(tokens)); }
    std::vector<std::string> sent() { return session.relay.takeSent(); }
    std::vector<JobResult> resultsOf(int job) const { return session.results.of(job); }

    // Answers every parameter request sent so far as a device holding `device` does, until
    // nothing more is asked; the requests, in order.
    std::vector<std::string> serve() {
        std::vector<std::string> seen;
        for (std::vector<std::string> batch = sent(); !batch.empty(); batch = sent()) {
            for (const std::string& text : batch) {
                seen.push_back(text);
                answer(text);
            }
        }
        return seen;
    }
    void answer(const std::string& text) {
        const std::string prefix = "[:" + sessionId() + "][>PRG";
        if (text.rfind(prefix, 0) != 0) return;
        const std::string body = text.substr(prefix.size(), text.size() - prefix.size() - 1);
        const char kind = body[0];
        std::string names = body.substr(1);
        if (kind == '!') {
            deliver("[<OK]");
            return;
        }
        std::string value;
        if (kind != '?' && refuse.count(names.substr(0, names.find(','))) != 0) {
            deliver("[<FAIL]");
            return;
        }
        if (kind == '+') {
            const std::size_t comma = names.find(',');
            value = names.substr(comma + 1);
            names = names.substr(0, comma);
            device[names] = value;
        } else if (kind == '-') {
            device.erase(names);
        }
        const auto found = device.find(names);
        deliver(found == device.end() ? "[<" + names + "]"
                                      : "[<" + names + "=" + found->second + "]");
    }

    CloudSessionRig session;
    SqlDatabase db;
    std::unique_ptr<ParameterStore> store;
    std::unique_ptr<CloudTransfer> transfer;
    int autosaves = 0;
    std::map<std::string, std::string> device;  // "SECTION:parameter" -> value
    std::map<std::string, int> refuse;          // writes of these are refused (the names)
};

}  // namespace ostrel::test
