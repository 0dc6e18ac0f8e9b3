#pragma once
#include <string>

// Loads input as a form description (or a component stream) into a fresh form and checks
// what the load promises.
void FuzzStoredForm(const std::string& input, bool isStream);
