#pragma once

class MainPage;

// The channel change that another program announces (the server, for a PC's add, edit or
// delete): when the channel list differs from what the page shows, the page reloads channels,
// rows, groups, alarms' places and tiles as after its own save. The page's own saves, which the
// library announces as well, find the rows already showing the list and change nothing. On the
// UI thread.
void Reload_Changed_Channels(MainPage& page);

// A trigger, threshold or data-session change that another program announces (the server, for a
// PC): the open session takes the stored settings as a log-in loads them (the trigger page and its
// start-trigger mark that Log Data arms by, the threshold lists, the data-session page and the
// rates the live view samples at), so that the screen never logs by what the PC replaced. `slot`
// names the kind. On the UI thread.
void Reload_Changed_Session_Settings(MainPage& page, int slot);
