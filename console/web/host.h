// What the page's worker does for the web front end: the functions of
// host.js, imported by the game's wasm (all but web_refused, which host.cpp
// defines). The two that wait (a key, a sleep) suspend the game with
// Asyncify and resume it from the worker's event loop.
#pragma once

#include "request_kind.h"

extern "C" {

// The screen as the page shows it: 25 rows of 80 characters joined by '\n',
// and the cursor's 1-based column and row.
void web_present(const char* text, int length, int col, int row);
// Waits until the page sends a key (handed in through web_key meanwhile).
void web_wait_key(void);
// The game took a key from the keyboard buffer, `queued` more wait there:
// for the page's counts.
void web_took_key(int queued);
// Waits about `ms` milliseconds, costing nothing meanwhile.
void web_sleep(int ms);
void web_bell(void);

// The player turned sound on: the page starts its audio at `rate` samples a
// second, and places an idle request `latency` samples after it arrives.
void web_audio_open(int rate, int latency);
// A speaker request: `kind` kRequestSound or kRequestNoSound; `stamp` its
// timeline sample, `lag` how many samples it lay behind the clock when made.
void web_audio_request(int kind, int hz, double stamp, double lag);
// Fade out now and close the audio.
void web_audio_stop(void);

// The keyboard buffer forgot `count` keys the game had not taken (a replay
// going live): for the page's counts, they are dealt with.
void web_dropped_keys(int count);

// A piece of the game's journal, for the page to keep; `started_ms` is when
// its game started (milliseconds since the epoch).
void web_journal_append(const char* bytes, int length, double started_ms);
// The journal the page gave with the game's start: its length (-1 when
// none was given) and its bytes; its name, and the name's length.
int web_given_length(void);
void web_given_copy(char* to);
int web_given_name_length(void);
void web_given_name(char* to);

// --record: the finished journals the page keeps, given with the start:
// how many, and for each when its game started (ms since the epoch), its
// id (length, and the bytes with a terminating NUL) and its text (length,
// bytes).
int web_kept_count(void);
double web_kept_started(int i);
int web_kept_id_length(int i);
void web_kept_id(int i, char* to);
int web_kept_length(int i);
void web_kept_copy(int i, char* to);
// The record of play, as JSON, for the page.
void web_record(const char* json);

// Lines for the player after the game (the journal's note, a version
// warning), one at a time.
void web_note(const char* line);
// The game cannot begin as asked (a journal that cannot be read): the
// message, as the terminal gives it.
void web_declined(const char* message);

// The game runs; it ended (its main returned); it could not run or stopped
// on an error, with the message for the page.
void web_playing(void);
void web_ended(int status);
void web_failed(const char* message);
// The page's options were refused (a bad seed): the message for the page,
// which host.cpp sends on with what the page needs to explain it.
void web_refused(const char* message);
// The refusal as the page takes it: the message, and the seeds there are.
void web_refuse(const char* message, const char* seeds);

// Exported: the worker hands in each key the page sends, in the page's codes,
// as it arrives, also while the game is suspended in a wait (an export that
// never waits is safe to call then: tests/web/asyncify.test.mjs). Returns 1
// when the keyboard buffer kept it, 0 when it was dropped.
int web_key(int code);
}
