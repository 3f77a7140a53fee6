/*
 * Holds the program's texts by id and looks them up. The three LoadString forms share one table:
 * the one that fills a std::string does the search, and the other two call it, so an unknown id
 * gives an empty text in each of them.
 */
#include <cstring>
#include <map>

#include "app/CStringTable.h"
#include "resources/Resource.h"

namespace {

const std::map<unsigned, const char*>& Table() {
    // Built on the first lookup, so it is ready even for a call made while another file's statics
    // are being initialised. Command texts hold two parts split by a line feed, a full description
    // and then a short name; an edit has to keep both.
    static const std::map<unsigned, const char*> table = {
        {IDS_ABOUTBOX, "&About Ambervale Monster Guide..."},
        {IDP_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
        {IDS_ORIGINAL_PROMPT, "Choose the file you wish to revert to original dataset:"},
        {IDS_REVERT_PROMPT, "Choose the file you wish to revert to last dataset:"},
        {IDS_ORIGINAL_CAPTION, "Original Dataset"},
        {IDS_REVERT_CAPTION, "Revert Dataset"},
        {IDS_FIND_CREATURE, "&Find Creature...\tCtrl+F"},
        {IDS_CREATURE_TABLE, "Creature &Table...\tCtrl+T"},
        {IDS_ALL_TYPES, "All types"},
        {IDS_PRINT_UNAVAILABLE,
         "Printing is not available: the print support of the program could not be loaded."},
        {ID_COPY_REPORT, "Copies the data to the clipboard\nCopy to Clipboard"},
        {ID_PRINT_REPORT, "Prints the data to the printer\nPrint"},
        {ID_EXIT, "Exits the application\nExit"},
        {ID_ABOUT_BOX, "Displays the About Box dialog\nAbout"},
        {ID_DISPLAY_WEB_PAGE,
         "Displays the Thornwick web page for the current monster in Internet Explorer\n"
         "Display Thornwick Web Page"},
        {ID_REUSE_WINDOW,
         "Reuse the last Internet Explorer window when displaying the next Thornwick monster "
         "web page\nReuse IE Window"},
        {ID_DOWNLOAD_DATASET,
         "Download monster data from the Thornwick fauna database\nDownload Dataset"},
        {ID_REVERT_DATASET,
         "Revert to the previous dataset, this is only a one level deep undo\nRevert Dataset"},
        {ID_ORIGINAL_DATASET, "Revert to the original dataset\nOriginal Dataset"},
        {ID_HELP_PAGE, "Displays the Ambervale Monster Guide web page\nHelp"},
    };
    return table;
}

}  // namespace

// Clears `out` on an unknown id, so no earlier text is left in it; the result tells that case from
// an entry that is found.
bool LoadString(unsigned id, std::string& out) {
    const auto it = Table().find(id);
    if (it == Table().end()) {
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

std::string LoadString(unsigned id) {
    std::string text;
    LoadString(id, text);
    return text;
}

// Gives the number of characters copied, without the closing NUL. 0 can mean an unknown id, a
// buffer with room for the NUL only, or no usable buffer, which is then left untouched.
int LoadString(unsigned id, char* buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    std::string text;
    LoadString(id, text);
    // One place is kept for the NUL, and a longer text is cut: "All types" (9 characters) with a
    // `bufferMax` of 5 copies min(9, 4) = 4, giving "All ".
    const size_t length = std::min(text.size(), static_cast<size_t>(bufferMax - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
