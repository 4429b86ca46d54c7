// Takes a local table in a second process.
//   korvaf_tablelock hold FOLDER TABLE       opens it exclusively, prints
//                                            "HELD" and keeps it until its
//                                            standard input closes
//   korvaf_tablelock try FOLDER TABLE        opens it exclusively and exits
//   korvaf_tablelock tryshared FOLDER TABLE  opens it shared and exits
// Exit status: 0 taken, 3 busy, 4 any other failure, 2 bad arguments.
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const std::string mode = argv[1];
    korvaf::TTable table;
    table.SetDatabaseName(QString::fromLocal8Bit(argv[2]));
    table.SetTableName(QString::fromLocal8Bit(argv[3]));
    table.SetExclusive(mode != "tryshared");
    try {
        table.Open();
    } catch (const korvaf::ELocalTableError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return e.kind() == korvaf::ELocalTableError::Kind::Busy ? 3 : 4;
    }
    if (mode == "hold") {
        std::printf("HELD\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    }
    return 0;
}
