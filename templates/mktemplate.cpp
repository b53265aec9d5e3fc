// Builds one template database file from table definition scripts:
//   vantor_mktemplate <output file> <definition.sql>...
// The output is replaced; every script runs inside one transaction.
//   vantor_mktemplate --into <existing file> <rows.sql>...
// runs the scripts against an existing database file instead (sample rows).

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    const bool into = argc > 1 && std::string(argv[1]) == "--into";
    const int first = into ? 2 : 1;
    if (argc < first + 1) {
        std::cerr << "usage: vantor_mktemplate [--into] <database> <script.sql>...\n";
        return 2;
    }
    const std::string output = argv[first];
    const std::string temporary = into ? output : output + ".tmp";
    if (!into)
        std::remove(temporary.c_str());
    sqlite3* db = nullptr;
    const int flags = into ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(temporary.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::cerr << output << ": " << sqlite3_errmsg(db) << "\n";
        return 1;
    }
    auto run = [&](const std::string& sql, const std::string& origin) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::cerr << origin << ": " << (message ? message : "error") << "\n";
            sqlite3_free(message);
            return false;
        }
        return true;
    };
    bool ok = run("PRAGMA journal_mode=DELETE; BEGIN", output);
    for (int i = first + 1; ok && i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << argv[i] << ": cannot read\n";
            ok = false;
            break;
        }
        std::stringstream text;
        text << in.rdbuf();
        ok = run(text.str(), argv[i]);
    }
    ok = ok && run("COMMIT", output);
    sqlite3_close(db);
    if (into)
        return ok ? 0 : 1;
    if (!ok || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
