/*
 * Gives the abstract backend's virtual destructor its single out-of-line definition.
 */
#include "platform/AudioBackend.h"

AudioBackend::~AudioBackend() = default;
