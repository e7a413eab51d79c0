// libFuzzer harness for the RTF picture reader.
//
// Build (clang++ only; the rest of the project may use any compiler):
//   cmake -S . -B build-fuzz -G Ninja -DDRIVOQ_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_rtfpicture
// Run for two minutes, with the RTF corpus as read-only seeds and new inputs kept in a
// folder of your own:
//   mkdir -p /tmp/rtfpicture-corpus
//   build-fuzz/tests/bin/fuzz_rtfpicture -max_total_time=120 -max_len=262144 -rss_limit_mb=2048 \
//       -timeout=10 /tmp/rtfpicture-corpus ../shared/fixtures/rtf
// A crash leaves crash-<hash> in the current folder; replay it with
//   build-fuzz/tests/bin/fuzz_rtfpicture crash-<hash>
//
// An input that starts with '{' is read as a whole document. Any other input is the data of
// one picture: the first byte picks the label, the rest goes in as \bin data, so the fuzzer
// reaches the bitmap and metafile readers without having to learn RTF first.

#include "picture/rtfpicture.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (bytes[0] == '{') {
        (void)drivoq::readPictures(QByteArrayView(bytes, qsizetype(size)), 4);
        return 0;
    }
    static const char* const kLabels[] = {
        "\\pngblip",
        "\\jpegblip",
        "\\emfblip",
        "\\wmetafile8",
        "\\dibitmap0",
        "\\wbitmap0\\picw7\\pich5\\wbmbitspixel24\\wbmwidthbytes24",
        "\\wmetafile1\\picw9\\pich9",
        "\\pngblip\\picwgoal600\\pichgoal600\\piccropl50\\piccropb900\\picscalex33",
    };
    const QByteArrayView payload(bytes + 1, qsizetype(size - 1));
    QByteArray rtf("{\\rtf1{\\pict");
    rtf += kLabels[quint8(bytes[0]) % std::size(kLabels)];
    rtf += "\\bin" + QByteArray::number(payload.size()) + ' ';
    rtf += payload;
    rtf += "}}";
    (void)drivoq::readFirstPicture(rtf);
    return 0;
}
