/*
 * Plays tone sequences without blocking. PlayTones first hands the tones to an output function if
 * one was set with SetToneOutput. Otherwise it writes a 16-bit mono 22050 Hz WAV to the temporary
 * folder and starts the first sound player found on the path, detached. Failing that, it schedules
 * one system beep per tone on timers spaced by the tone lengths and gaps.
 */
#include "gui/widgets/Tones.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <cmath>

namespace {

// A function-local static, so the output exists on first use; it stays empty until SetToneOutput
// stores a function.
std::function<void(const QList<Tone>&, int)>& Output() {
    static std::function<void(const QList<Tone>&, int)> output;
    return output;
}

constexpr int kSampleRate = 22050;

void AppendLittleEndian32(QByteArray& bytes, quint32 value) {
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void AppendLittleEndian16(QByteArray& bytes, quint16 value) {
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

// 16-bit mono PCM of the tones, square-ish sine with short fades so the start does not click.
QByteArray Samples(const QList<Tone>& tones, int gapMs) {
    QByteArray samples;
    for (int t = 0; t < tones.size(); ++t) {
        const Tone& tone = tones.at(t);
        // A 100 ms tone gives 100 * 22050 / 1000 = 2205 samples; a negative length gives none.
        const int count = qMax(0, tone.ms) * kSampleRate / 1000;
        // The fade is at most a quarter of the tone and at most 110 samples (5 ms); for 2205
        // samples it is min(551, 110) = 110.
        const int fade = qMin(count / 4, kSampleRate / 200);
        for (int i = 0; i < count; ++i) {
            double amplitude = 0.4;
            if (fade > 0 && i < fade)
                amplitude *= double(i) / fade;
            if (fade > 0 && i >= count - fade)
                amplitude *= double(count - 1 - i) / fade;
            // The sine is scaled to 0.4 of full scale and stored as a signed 16-bit sample in two
            // little-endian bytes.
            const double value = std::sin(2.0 * M_PI * tone.hz * i / kSampleRate);
            AppendLittleEndian16(samples, quint16(qint16(amplitude * 32767.0 * value)));
        }
        // Silence only between tones, none after the last: a 100 ms gap is 2205 zero samples, 4410
        // bytes.
        if (t + 1 < tones.size())
            samples.append(QByteArray(qMax(0, gapMs) * kSampleRate / 1000 * 2, '\0'));
    }
    return samples;
}

QByteArray WaveFile(const QByteArray& samples) {
    QByteArray wave("RIFF");
    // The RIFF size counts the 36 header bytes after this field plus the sample data.
    AppendLittleEndian32(wave, quint32(36 + samples.size()));
    wave.append("WAVEfmt ");
    AppendLittleEndian32(wave, 16);
    AppendLittleEndian16(wave, 1); // PCM
    AppendLittleEndian16(wave, 1); // mono
    AppendLittleEndian32(wave, kSampleRate);
    // Byte rate and block alignment follow from one channel of 2-byte samples.
    AppendLittleEndian32(wave, kSampleRate * 2);
    AppendLittleEndian16(wave, 2);
    AppendLittleEndian16(wave, 16);
    wave.append("data");
    AppendLittleEndian32(wave, quint32(samples.size()));
    wave.append(samples);
    return wave;
}

bool PlayWithSoundPlayer(const QList<Tone>& tones, int gapMs) {
    // Players are tried in this order and the first found on the path is used; false when none is
    // found or the file cannot be written, so PlayTones beeps instead.
    for (const char* player : {"paplay", "pw-play", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (program.isEmpty())
            continue;
        // One file per tone sequence; rewritten each time, small and in the temporary folder.
        QString name = QStringLiteral("telvar_tone");
        // The name encodes each tone's pitch and length and then the gap, so the same sequence
        // always reuses the same file.
        for (const Tone& tone : tones)
            name += QStringLiteral("_%1x%2").arg(tone.hz).arg(tone.ms);
        const QString path = QDir::temp().filePath(name + QStringLiteral("_%1.wav").arg(gapMs));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(WaveFile(Samples(tones, gapMs)));
        file.close();
        QStringList arguments;
        // aplay gets -q to keep it quiet.
        if (QLatin1String(player) == QLatin1String("aplay"))
            arguments << QStringLiteral("-q");
        arguments << path;
        return QProcess::startDetached(program, arguments);
    }
    return false;
}

void BeepTones(const QList<Tone>& tones, int gapMs) {
    int delay = 0;
    for (const Tone& tone : tones) {
        // The first beep sounds at once; later ones are queued on the application's event loop.
        // Beeps ignore pitch and length.
        if (delay == 0)
            QApplication::beep();
        else
            QTimer::singleShot(delay, qApp, [] { QApplication::beep(); });
        // Each beep starts after all earlier tones and gaps: three 100 ms tones with a 100 ms gap
        // beep at 0, 200 and 400 ms.
        delay += qMax(0, tone.ms) + qMax(0, gapMs);
    }
}

} // namespace

void PlayTone(int hz, int ms) {
    // One tone with no gap.
    PlayTones({Tone{hz, ms}});
}

void PlayTones(const QList<Tone>& tones, int gapMs) {
    if (tones.isEmpty())
        return;
    // A set output takes the tones instead of the sound system.
    if (Output()) {
        Output()(tones, gapMs);
        return;
    }
    if (!PlayWithSoundPlayer(tones, gapMs))
        BeepTones(tones, gapMs);
}

void PlayShortBeeps(int count) {
    // A count of zero or less plays nothing.
    if (count > 0)
        PlayTones(QList<Tone>(count, Tone{100, 100}), 100);
}

void SetToneOutput(std::function<void(const QList<Tone>&, int gapMs)> output) {
    Output() = std::move(output);
}
