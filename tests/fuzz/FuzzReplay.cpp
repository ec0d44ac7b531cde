// Runs a fuzz target without libFuzzer, so every build can exercise it: each file of the seed
// corpus as it is, then a fixed number of inputs mutated from them by a fixed random sequence
// (bit flips, byte changes, cuts, insertions, splices). The same arguments give the same inputs, so
// a failure repeats exactly. Usage: fuzz_replay_NAME CORPUS_FOLDER [MUTATIONS] [SEED]
#include <QByteArray>
#include <QDirIterator>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr qsizetype kMaxInput = 65536;

void RunOne(const QByteArray& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

QByteArray Mutated(const std::vector<QByteArray>& corpus, std::mt19937& random) {
    auto below = [&random](qsizetype n) { return qsizetype(random() % quint32(qMax<qsizetype>(n, 1))); };
    QByteArray input = corpus[size_t(below(qsizetype(corpus.size())))];
    const int changes = 1 + int(random() % 8);
    for (int i = 0; i < changes; ++i) {
        const qsizetype at = below(input.size() + 1);
        switch (random() % 6) {
        case 0: // flip one bit
            if (!input.isEmpty()) {
                const qsizetype byte = below(input.size());
                input[byte] = char(input[byte] ^ (1 << (random() % 8)));
            }
            break;
        case 1: // set one byte to a value that often sits on a boundary
            if (!input.isEmpty()) {
                static const char kEdges[] = {0,    1,    char(0x7f), char(0x80), char(0xff),
                                              '\r', '\n', ';',        '"',        '\''};
                input[below(input.size())] = kEdges[random() % sizeof kEdges];
            }
            break;
        case 2: // cut the rest
            input.truncate(at);
            break;
        case 3: // remove a run
            input.remove(at, below(64));
            break;
        case 4: // insert random bytes
        {
            QByteArray bytes(below(16) + 1, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random());
            input.insert(at, bytes);
            break;
        }
        default: // splice a piece of another input
        {
            const QByteArray& other = corpus[size_t(below(qsizetype(corpus.size())))];
            const qsizetype from = below(other.size());
            input.insert(at, other.mid(from, below(256) + 1));
            break;
        }
        }
    }
    input.truncate(kMaxInput);
    return input;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [MUTATIONS] [SEED]\n", argv[0]);
        return 2;
    }
    const int mutations = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
    const quint32 seed = argc > 3 ? QByteArray(argv[3]).toUInt() : 1;

    std::vector<QByteArray> corpus;
    QDirIterator files(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            corpus.push_back(file.readAll());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no seed inputs in %s\n", argv[1]);
        return 2;
    }
    for (const QByteArray& input : corpus)
        RunOne(input);
    std::mt19937 random(seed);
    for (int i = 0; i < mutations; ++i)
        RunOne(Mutated(corpus, random));
    std::printf("%zu seeds and %d mutated inputs passed\n", corpus.size(), mutations);
    return 0;
}
