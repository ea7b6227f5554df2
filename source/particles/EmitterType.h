#pragma once

// How an emitter emits: by itself at its rate, its whole pool whenever the first particle is
// idle, or only when other code tells it to. Stored in files as the integer value.
enum class EmitterType : int
{
    Continuous = 0,
    Burst = 1,
    Control = 2,
};
