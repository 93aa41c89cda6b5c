// A window for the navigation logic that records what it was told to show and answers the
// dialogs as the test says.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nav/window_seam.h"

class TFakeWindow : public tolvane::nav::TWindowSeam {
 public:
  struct TDialog {
    std::string Caption;
    std::string Message;
    bool operator==(const TDialog&) const = default;
  };

  // The address field, as the user left it or navigation wrote it.
  std::string Address;
  std::string Status = "Starting up, please wait.";
  std::vector<TDialog> Dialogs;
  // What the save dialog was opened with, and what the user answers (nothing: cancel).
  std::vector<std::string> SaveSuggestions;
  std::optional<std::string> SaveAnswer;
  int64_t Position = 0;
  int64_t Max = 100;
  std::vector<std::string> OpenedUrls;
  // Every call, in order: "address TEXT", "status TEXT", "dialog CAPTION", "save NAME",
  // "position N", "max N", "fit", "repaint".
  std::vector<std::string> Log;
  bool Focused = false;
  size_t Caret = 0;

  std::string AddressText() const override { return Address; }
  void ShowAddress(const std::string& address) override {
    Address = address;
    Focused = true;
    Caret = address.size();
    Log.push_back("address " + address);
  }
  void SetStatusText(const std::string& text) override {
    Status = text;
    Log.push_back("status " + text);
  }
  void MessageDlg(const std::string& caption, const std::string& message) override {
    Dialogs.push_back({caption, message});
    Log.push_back("dialog " + caption);
  }
  std::optional<std::string> AskFileToWrite(const std::string& suggestedName) override {
    SaveSuggestions.push_back(suggestedName);
    Log.push_back("save " + suggestedName);
    return SaveAnswer;
  }
  int64_t ScrollPosition() const override { return Position; }
  void SetScrollPosition(int64_t position) override {
    Position = std::clamp<int64_t>(position, 0, Max);
    Log.push_back("position " + std::to_string(Position));
  }
  void SetScrollMax(int64_t max) override {
    Max = max;
    Position = std::clamp<int64_t>(Position, 0, Max);
    Log.push_back("max " + std::to_string(max));
  }
  void FitView() override { Log.push_back("fit"); }
  void RepaintView() override { Log.push_back("repaint"); }
  void OpenURL(const std::string& address) override { OpenedUrls.push_back(address); }
};
