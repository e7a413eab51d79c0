// Reading a question's picture from its RTF document against decoding the same PNG bytes
// directly with QImage, measured in the same run. The RTF reader adds the hex scan and the
// group bookkeeping; the goal is at most 1.5 times the bare decode.

#include "picture/rtfpicture.h"

#include <QBuffer>
#include <QImage>

#include "timesreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

/// A 320 x 240 picture with gradients and noise, roughly as hard to compress as a photo of a
/// road sign; the same bytes every run.
QByteArray samplePng()
{
    QImage image(320, 240, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 28);
            image.setPixel(
                x, y, qRgb((x * 255 / 320 + noise) & 0xff, (y * 255 / 240) & 0xff, ((x ^ y) + noise) & 0xff));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

/// The PNG as Word stores it: a \shppict picture with 128 hex digits a line, beside its text.
QByteArray sampleRtf(const QByteArray& png)
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 "
        "{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}"
        "\\picscalex100\\picscaley100\\picw8467\\pich6350\\picwgoal4800\\pichgoal3600\\pngblip\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        rtf += hex.mid(i, 128) + "\r\n";
    rtf += "}}\\par\r\n}\r\n";
    return rtf;
}

const QByteArray& png()
{
    static const QByteArray bytes = samplePng();
    return bytes;
}

const QByteArray& rtf()
{
    static const QByteArray bytes = sampleRtf(png());
    return bytes;
}

void BM_BarePngDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QImage image = QImage::fromData(png(), "PNG");
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(state.iterations() * png().size());
}
BENCHMARK(BM_BarePngDecode)->Unit(benchmark::kMicrosecond);

void BM_RtfPictureFromBytes(benchmark::State& state)
{
    for (auto _ : state) {
        auto picture = drivoq::readFirstPicture(rtf());
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(state.iterations() * rtf().size());
}
BENCHMARK(BM_RtfPictureFromBytes)->Unit(benchmark::kMicrosecond);

void BM_RtfPictureFromText(benchmark::State& state)
{
    // As the windows call it: the bank hands the document over as text.
    const QString text = QString::fromLatin1(rtf());
    for (auto _ : state) {
        auto picture = drivoq::readFirstPicture(text);
        benchmark::DoNotOptimize(picture);
    }
    state.SetBytesProcessed(state.iterations() * rtf().size());
}
BENCHMARK(BM_RtfPictureFromText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nPNG %lld bytes, RTF document %lld bytes\n", static_cast<long long>(png().size()),
                static_cast<long long>(rtf().size()));
    const auto base = reporter.times.find("BM_BarePngDecode");
    if (base == reporter.times.end() || base->second.first <= 0 || base->second.second <= 0)
        return 0;
    const auto bytes = reporter.times.find("BM_RtfPictureFromBytes");
    if (bytes != reporter.times.end())
        std::printf("  from bytes / bare decode: %.2f real, %.2f CPU\n",
                    bytes->second.first / base->second.first, bytes->second.second / base->second.second);
    // The windows hand the reader the question's text: that is the path the goal is for.
    const auto text = reporter.times.find("BM_RtfPictureFromText");
    if (text != reporter.times.end())
        std::printf(
            "picture from a question's RTF text against a bare PNG decode: ratio %.2f (CPU ratio %.2f; "
            "goal <= 1.5)\n",
            text->second.first / base->second.first, text->second.second / base->second.second);
    return 0;
}
