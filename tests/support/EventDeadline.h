#pragma once

// How long a test waits for something that happens outside its own thread: a process starting
// or ending, a window appearing on the display, a browser loading a page, another program
// answering. Every wait ends as soon as the event has happened, so the deadline only bounds
// how long a failing test takes; it is long enough for a machine whose cores are all busy with
// other work, where a start that takes a second alone can take a minute.
constexpr int kEventDeadlineMs = 120000;
