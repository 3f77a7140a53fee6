/*
 * Converts the text for display and replaces the clipboard's contents with it; without a clipboard
 * it gives false. `text` must not be null, since strlen reads it.
 */
#include "report/CopyTextToClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <string_view>

#include "app/CTextCodec.h"

bool CopyTextToClipboard(const char* text, QWidget* /*owner*/) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(CTextCodec::ToDisplay(std::string_view(text, std::strlen(text))));
    clipboard->setMimeData(data);  // the clipboard owns it from here on
    return true;
}
