// The probe's page calls, built as the window builds its pages: through TArrivingPage, fed the
// chunks that arrive from a server, or the bytes of stdin in chunks of a given size.
#pragma once

#include <cstddef>
#include <string>

#include "model/page.h"

// What a page call prints: its rows, or the bytes that saving its page source writes.
enum class TPagePrint { Rows, SavedLines };

// The page of `answer`, fed `chunk` bytes at a time; prints it, 0.
int ProbePage(tolvane::model::TPageKind kind, TPagePrint print, const std::string& answer,
              size_t chunk);
// The page of what the server at `host`:`port` answers to `request`, built from the chunks as
// they arrive; prints it, 0, or the error dialog's message on stderr and 1.
int ProbeFetchedPage(tolvane::model::TPageKind kind, TPagePrint print, const std::string& host,
                     int32_t port, const std::string& request);
