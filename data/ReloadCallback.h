#pragma once

// Called once after a data file has been replaced and the dataset reloaded, with the context
// its caller handed over together with it.
using ReloadCallback = void (*)(void* context);
