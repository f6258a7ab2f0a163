#pragma once

// The editor's start-up: splash, title, then the windows in their order.

constexpr int kSplashPasses = 40000;

// Creates every window of the editor (after the splash's passes) and names
// the help file. Form2, Form4, About and Form3 refer to them afterwards.
void startQuillmark(int splashPasses = kSplashPasses);

// Destroys what startQuillmark created (tests start afresh each time).
void shutDownQuillmark();
