#pragma once

#include <QList>

#include <functional>

// One generated tone: pitch in hertz and length in milliseconds.
struct Tone {
    int hz = 0;
    int ms = 0;
    bool operator==(const Tone& other) const = default;
};

// Plays a tone on the sound system without blocking the window: a short generated WAV played by
// the desktop's sound player when there is one, else the desktop's beep.
void PlayTone(int hz, int ms);
// Plays the tones one after another, with gapMs of silence between them.
void PlayTones(const QList<Tone>& tones, int gapMs = 0);

// The short beeps of the grid's layout switch: count tones of 100 Hz, 100 ms, 100 ms apart.
void PlayShortBeeps(int count);

// Sends the tones somewhere else (tests record them); an empty function restores the sound system.
void SetToneOutput(std::function<void(const QList<Tone>&, int gapMs)> output);
