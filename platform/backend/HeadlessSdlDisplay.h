#pragma once
// SDL as the display of the headless backend (HeadlessDisplay.h): a program that links both
// installs it, and every later headless backend with OnDisplay shows its windows on real SDL
// windows and reads their pixels back from the X server.
void UseSdlAsHeadlessDisplay();
