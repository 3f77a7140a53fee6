#!/usr/bin/env bash
# Renders every SVG under resources/icons and resources/toolbar to PNG so the artwork
# can be looked at: OUTDIR/<size>/<folder>-<name>.png for each size, and a contact
# sheet OUTDIR/sheet-<size>.png with all images on the light-grey toolbar colour.
#
#   scripts/render-artwork.sh OUTDIR [SIZE ...]      (default sizes: 16 32 128)
#
# The images are drawn by QtSvg, the renderer the program itself uses, through a small
# throwaway program compiled into a temporary folder (needs g++, pkg-config and the
# Qt 6 Svg development files). If those are missing, rsvg-convert is used when installed
# (no contact sheets then).
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 OUTDIR [SIZE ...]" >&2
    exit 2
fi
out=$1
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(16 32 128)

root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
mapfile -t svgs < <(find "$root/resources/icons" "$root/resources/toolbar" -name '*.svg' | sort)
if [[ ${#svgs[@]} -eq 0 ]]; then
    echo "no SVG files found under $root/resources" >&2
    exit 1
fi

if command -v g++ >/dev/null && pkg-config --exists Qt6Svg Qt6Gui 2>/dev/null; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cat >"$tmp/render.cpp" <<'EOF'
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// argv: outdir size... -- svg...
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QList<int> sizes;
    int i = 2;
    for (; i < argc && QByteArray(argv[i]) != "--"; ++i)
        sizes << QByteArray(argv[i]).toInt();
    QStringList files;
    for (++i; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);

    int failures = 0;
    for (int size : sizes) {
        const int pad = qMax(4, size / 4);
        const int perRow = 10;
        const int rows = int((files.size() + perRow - 1) / perRow);
        QImage sheet(pad + perRow * (size + pad), pad + rows * (size + pad),
                     QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0xd4, 0xd0, 0xc8));
        QPainter sheetPainter(&sheet);
        QDir().mkpath(QStringLiteral("%1/%2").arg(outDir).arg(size));
        for (int n = 0; n < files.size(); ++n) {
            QSvgRenderer renderer(files[n]);
            if (!renderer.isValid()) {
                std::fprintf(stderr, "cannot render %s\n", qPrintable(files[n]));
                ++failures;
                continue;
            }
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            const QFileInfo info(files[n]);
            image.save(QStringLiteral("%1/%2/%3-%4.png")
                           .arg(outDir).arg(size).arg(info.dir().dirName(), info.completeBaseName()));
            sheetPainter.drawImage(pad + (n % perRow) * (size + pad), pad + (n / perRow) * (size + pad), image);
        }
        sheetPainter.end();
        sheet.save(QStringLiteral("%1/sheet-%2.png").arg(outDir).arg(size));
    }
    return failures == 0 ? 0 : 1;
}
EOF
    # shellcheck disable=SC2046
    g++ -std=c++17 -fPIC -O1 -o "$tmp/render" "$tmp/render.cpp" $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
    XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$tmp} QT_QPA_PLATFORM=offscreen "$tmp/render" "$out" "${sizes[@]}" -- "${svgs[@]}"
elif command -v rsvg-convert >/dev/null; then
    for size in "${sizes[@]}"; do
        mkdir -p "$out/$size"
        for svg in "${svgs[@]}"; do
            name="$(basename "$(dirname "$svg")")-$(basename "$svg" .svg)"
            rsvg-convert -w "$size" -h "$size" -o "$out/$size/$name.png" "$svg"
        done
    done
else
    echo "neither the Qt 6 Svg development files (with g++ and pkg-config) nor rsvg-convert is installed" >&2
    exit 1
fi
echo "rendered ${#svgs[@]} images at sizes ${sizes[*]} into $out"
