// The dBase layer reading files it did not write. First byte: bit 0 clear, the rest is
// a table file (.DAT) that is opened and walked field by field, with an index tag
// built on its first field; bit 0 set, the rest is an index-definition file.
#include "FuzzTarget.h"

#include <algorithm>
#include <cstdio>

#include "platform/dbf/IndexFile.h"
#include "platform/dbf/Table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        const std::string path = fuzz::WriteFile("T.CDX", bytes);
        try {
            for (const auto& def : dbf::ReadIndexDefs(path, "T.DAT"))
                (void)def;
        } catch (const dbf::Error&) {
        }
        return 0;
    }
    const std::string path = fuzz::WriteFile("T.DAT", bytes);
    std::remove((fuzz::WorkDir() + "/T.CDX").c_str());
    try {
        dbf::Table table(path);
        table.Open();
        const std::uint32_t rows = std::min<std::uint32_t>(table.RecordCount(), 512);
        for (std::uint32_t r = 1; r <= rows; ++r) {
            table.SetRecNo(r);
            for (const auto& field : table.Fields()) {
                (void)table.FieldAsText(field.name);
                if (field.type == 'N')
                    (void)table.FieldAsNumber(field.name);
            }
        }
        if (!table.Fields().empty())
            table.CreateTag(fuzz::WorkDir() + "/T.CDX", "TAG1", table.Fields().front().name, (data[0] & 2) != 0);
        table.Close();
    } catch (const dbf::Error&) {
    }
    return 0;
}
