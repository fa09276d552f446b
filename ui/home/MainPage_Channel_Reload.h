#pragma once

class MainPage;

// A change of the current user's settings that the settings library announces (the server's, for
// a PC; the page's own saves as well): the open session takes every kind as a log-in loads it,
// so that the screen never shows, logs or locks by what the PC replaced. One rule for every kind:
// what the page shows is compared with what is stored, and only a difference is loaded.
// - channels: rows, slots, groups, alarms' places and tiles (a row compared whole: every property
//   the load gives it);
// - alarms: the alarm list and the outputs the enabled ones drive;
// - trigger: the trigger page and its start-trigger mark that Log Data arms by (none stored: none);
// - thresholds: the start and stop threshold lists;
// - data session: the data-session page and the rates the live view samples at;
// - screen options: the time-out the screen locks after, the theme and the options page.
// A list reloaded at its length keeps the rows the operator checked (by position, the record's
// own index); the page's own saves find it showing the list and change nothing. `slot` names the
// kind (Home_Events.h). On the UI thread; nothing before a log-in, which loads them all.
void Reload_Changed_Settings(MainPage& page, int slot);
