// The probe's navigation calls: address resolution, menu port fields, download names.
#pragma once

#include <string>

// "gopher HOST PORT SELECTOR", "spartan HOST PORT PATH" (host and selector in hex), "refused",
// or "error MESSAGE" with result 1 when the port cannot be converted.
int ProbeGo(const std::string& address);
// The port that a menu row's port field gives.
int ProbePort(const std::string& text);
// The file name part of a selector, raw.
int ProbeFilename(const std::string& selector);
// The name that the save dialog suggests for a download of `selector`, made safe, raw.
int ProbeSavename(const std::string& selector);
