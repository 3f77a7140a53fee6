#pragma once

#include <cstdint>

// One progress report of a download: the bytes written so far, the length the server
// announced (0 when it announced none) and whether it announced one. Called on the thread of
// the transfer, with the context its caller handed over together with it.
using DownloadProgress = void (*)(void* context, uint32_t bytes, uint32_t total, bool announced);
