/*
 * Composes a small ELF file with version information chosen by a test, for tables and translations
 * that the built program does not have. A test fills in tables and translations; Write then gets
 * the version block from Block, adds it as a section beside a short .text section and saves the
 * image.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/CVersionResourceWriter.h"
#include "tests/platform/ElfImageBuilder.h"

// Version information made up by a test, in an ELF file of its own.
struct VersionedFile {
    struct Table {
        std::string languageCodepage;
        CVersionResourceWriter::Fields fields;
    };
    std::vector<Table> tables;
    std::vector<std::pair<uint16_t, uint16_t>> translations;  // language, code page

    std::vector<unsigned char> Block() const {
        FixedVersionInfo fixed;
        fixed.fileOS = FixedVersionInfo::kOsWindows32;
        fixed.fileType = FixedVersionInfo::kTypeApplication;
        CVersionResourceWriter writer(fixed);
        // The order given is kept, which matters for translations: the first one chooses the
        // default table.
        for (const Table& table : tables) {
            writer.AddStringTable(table.languageCodepage, table.fields);
        }
        for (const auto& [language, codePage] : translations) {
            writer.AddTranslation(language, codePage);
        }
        // value() throws if the writer could not build the block.
        return writer.Build().value();
    }

    // Writes the file to `path`; false when it cannot.
    bool Write(const std::string& path) const {
        const std::vector<unsigned char> image =
            ElfImageBuilder().Add(".text", {0x90, 0xc3}).Add(kVersionInfoSection, Block()).Build();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<long>(image.size()));
        return static_cast<bool>(out);
    }
};
