#pragma once

// The one form in which a page shows a stored settings record and gives back what it shows. The
// home page hands a page the record it read (Load_Record) and stores what the page collects
// (Collect_Record); the page alone writes and reads its elements. A page of several records (a
// form per record) is a Record_Page of each: the record's type picks the form.

// `Record` is what the settings hold; `Collected` is what the page gives back: the record itself,
// or an entry that carries the record with the texts a list row shows and the page's refusal.
template <class Record, class Collected = Record>
class Record_Page {
public:
    virtual ~Record_Page() = default;

    // The stored record on the page's elements. Null when none is stored: the page then shows
    // what it shows a user who never stored one (each page says what that is).
    virtual void Load_Record(const Record* record) = 0;
    // What the page's elements hold, written over `base`: a field the page does not show keeps
    // the value `base` gives it.
    virtual Collected Collect_Record(const Record& base) const = 0;
};
