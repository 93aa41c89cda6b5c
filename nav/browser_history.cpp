// The back history: one entry pushed before each remembered navigation, popped by Back.
#include "nav/browser.h"

void TBrowser::AddHistory() {
  FHistory.push_back({FCurrentHost, FCurrentPort, FCurrentSelector, window_.ScrollPosition(),
                      FCurrentType, FCurrentProtocol});
}

void TBrowser::RemoveHistory() {
  if (!FHistory.empty()) FHistory.pop_back();
}

void TBrowser::GoBack() {
  if (requesting_ || FHistory.empty()) return;
  // A copy: the entry's strings must outlive the navigation that they start.
  THistory entry = FHistory.back();
  // An entry left from a Spartan page goes back to that page, not to its path sent as a Gopher
  // selector to the Spartan port.
  if (entry.Protocol == "spartan")
    GotoSpartanURL(entry.Host, entry.Port, entry.Selector, false);
  else
    GotoGopherURL(entry.ElementType, entry.Host, entry.Port, entry.Selector, false);
  window_.SetScrollPosition(entry.ScrollPosition);
  RemoveHistory();
}
