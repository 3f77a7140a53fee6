#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/CVersionResourceWriter.h"
#include "tests/support/ElfImageBuilder.h"

// Version information made up by a test, in an ELF file of its own.
struct VersionedFile {
    struct Table {
        std::string languageCodepage;
        CVersionResourceWriter::Fields fields;
    };
    std::vector<Table> tables;
    std::vector<std::pair<uint16_t, uint16_t>> translations;  // language, code page

    // The block, with the version numbers of `fixed`; its system and file type are always those
    // of an application.
    std::vector<unsigned char> Block(FixedVersionInfo fixed = {}) const {
        fixed.fileOS = FixedVersionInfo::kOsWindows32;
        fixed.fileType = FixedVersionInfo::kTypeApplication;
        CVersionResourceWriter writer(fixed);
        for (const Table& table : tables) {
            writer.AddStringTable(table.languageCodepage, table.fields);
        }
        for (const auto& [language, codePage] : translations) {
            writer.AddTranslation(language, codePage);
        }
        return writer.Build().value();
    }

    // Writes the file to `path`; false when it cannot.
    bool Write(const std::string& path, const FixedVersionInfo& fixed = {}) const {
        const std::vector<unsigned char> image = ElfImageBuilder()
                                                     .Add(".text", {0x90, 0xc3})
                                                     .Add(kVersionInfoSection, Block(fixed))
                                                     .Build();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<long>(image.size()));
        return static_cast<bool>(out);
    }
};
