#pragma once

// Registers every reflected class and enumeration with the reflection library. Runs once, first
// thing in main and in every test program; a second call does nothing.
void RegisterAllTypes();
