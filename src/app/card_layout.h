// The card fields as data: for each field its number, the page of the card
// it sits on, its cell in that page's grid and its button. The card panels
// loop over this table; the numbers are the card's line numbers, and the
// captions come from the core (cards/card_fields.h), which reports share.
#pragma once

namespace corvane::card_layout {

// Where a field sits: the client card's header or one of its six pages, or
// the group card.
enum class Place { ClientHeader, Contact, Address, Document, Work, Personal, Additions, Group };

// The titles of the client card's pages, in the order of Place from Contact on.
inline constexpr const char* kPageTitles[] = {"Контакт", "Адрес", "Документ", "Работа", "Личное", "Дополнения"};
// kPages names the same six places as kPageTitles, in the same order, so index i gives both a
// page's place and its title; the two arrays must keep the same length.
inline constexpr Place kPages[] = {Place::Contact, Place::Address,  Place::Document,
                                   Place::Work,    Place::Personal, Place::Additions};

// None leaves a field without a button; Letter and Open choose between the caption and hint pairs
// below. In CardArea every field's buttonClicked goes to openFieldAddress() with the field number,
// whatever the kind.
enum class Button { None, Letter, Open };
inline constexpr const char* kLetterCaption = "Письмо";
inline constexpr const char* kOpenCaption = "Открыть";
inline constexpr const char* kLetterHint = "Создать письмо для этого адреса \r\nэлектронной почты";
inline constexpr const char* kOpenHint = "Перейти по адресу";

// The additional-information memo's caption on both cards.
inline constexpr const char* kMemoCaption = "Дополнительные сведения";

// Not a card line: the member count shown on the group card.
inline constexpr int kMemberCountField = 86;

// One row of kFields: which card line, where it sits, whether it can be typed in or seen, and what
// button it carries.
struct Field
{
    // Card line number; within a place the numbers are not in order, e.g. 20 sits in the client
    // header between 3 and 5, and 77 comes after 78 on the group card.
    int number;
    // The panel or page whose grid holds the field.
    Place place;
    // Grid row within the place, counted from 0; Work runs to row 7 and Additions to row 15.
    int row;
    // Grid column from 0, always below columnsOf(place) in the table.
    int column;
    // Columns taken from column on; column + columnSpan stays within columnsOf(place), e.g. field
    // 4 takes columns 0 and 1 of the header's three, and 73 both of the group card's two.
    int columnSpan;
    // True only for fields 4, 5 and 6 in the header and 74, 75, 76 and 86 on the group card.
    bool readOnly;
    // True only for the odd numbers 57 to 71, rows 0, 2 and so on up to 14 of Additions.
    bool hidden;
    // With buttonName: buttonName is nullptr exactly when button is None, and otherwise names that
    // button's object.
    Button button;
    const char* buttonName;
};

// Grid columns of each place; the pages with long captions use one.
inline constexpr int columnsOf(Place place)
{
    switch (place) {
    case Place::ClientHeader:
        return 3;
    case Place::Personal:
    case Place::Additions:
        return 1;
    // The default covers Contact, Address, Document, Work and Group.
    default:
        return 2;
    }
}

// clang-format off
inline constexpr Field kFields[] = {
    // number, place, row, column, span, read-only, hidden, button, button name
    {1, Place::ClientHeader, 0, 0, 1, false, false, Button::None, nullptr},
    {2, Place::ClientHeader, 0, 1, 1, false, false, Button::None, nullptr},
    {3, Place::ClientHeader, 0, 2, 1, false, false, Button::None, nullptr},
    {20, Place::ClientHeader, 1, 0, 1, false, false, Button::None, nullptr},
    {5, Place::ClientHeader, 1, 1, 1, true,  false, Button::None, nullptr},
    {6, Place::ClientHeader, 1, 2, 1, true,  false, Button::None, nullptr},
    {4, Place::ClientHeader, 2, 0, 2, true,  false, Button::None, nullptr},

    {7, Place::Contact, 0, 0, 1, false, false, Button::None,   nullptr},
    {8, Place::Contact, 0, 1, 1, false, false, Button::None,   nullptr},
    {9, Place::Contact, 1, 0, 1, false, false, Button::None,   nullptr},
    {10, Place::Contact, 1, 1, 1, false, false, Button::Letter, "SpeedButton18"},
    {11, Place::Contact, 2, 0, 1, false, false, Button::None,   nullptr},
    {12, Place::Contact, 2, 1, 1, false, false, Button::None,   nullptr},
    {13, Place::Contact, 3, 0, 1, false, false, Button::None,   nullptr},
    {14, Place::Contact, 3, 1, 1, false, false, Button::None,   nullptr},
    {15, Place::Contact, 4, 0, 1, false, false, Button::Open,   "SpeedButton21"},
    {16, Place::Contact, 4, 1, 1, false, false, Button::Open,   "SpeedButton22"},

    {17, Place::Address, 0, 0, 1, false, false, Button::None, nullptr},
    {18, Place::Address, 0, 1, 1, false, false, Button::None, nullptr},
    {19, Place::Address, 1, 0, 1, false, false, Button::None, nullptr},
    {21, Place::Address, 1, 1, 1, false, false, Button::None, nullptr},
    {22, Place::Address, 2, 0, 1, false, false, Button::None, nullptr},
    {23, Place::Address, 2, 1, 1, false, false, Button::None, nullptr},
    {24, Place::Address, 3, 0, 1, false, false, Button::None, nullptr},
    {25, Place::Address, 3, 1, 1, false, false, Button::None, nullptr},
    {26, Place::Address, 4, 0, 1, false, false, Button::None, nullptr},
    {27, Place::Address, 4, 1, 1, false, false, Button::None, nullptr},

    {28, Place::Document, 0, 0, 1, false, false, Button::None, nullptr},
    {29, Place::Document, 0, 1, 1, false, false, Button::None, nullptr},
    {30, Place::Document, 1, 0, 1, false, false, Button::None, nullptr},
    {31, Place::Document, 1, 1, 1, false, false, Button::None, nullptr},
    {32, Place::Document, 2, 0, 1, false, false, Button::None, nullptr},
    {33, Place::Document, 2, 1, 1, false, false, Button::None, nullptr},
    {34, Place::Document, 3, 0, 1, false, false, Button::None, nullptr},
    {35, Place::Document, 3, 1, 1, false, false, Button::None, nullptr},
    {36, Place::Document, 4, 0, 1, false, false, Button::None, nullptr},

    {37, Place::Work, 0, 0, 1, false, false, Button::None,   nullptr},
    {38, Place::Work, 0, 1, 1, false, false, Button::None,   nullptr},
    {39, Place::Work, 1, 0, 1, false, false, Button::None,   nullptr},
    {40, Place::Work, 1, 1, 1, false, false, Button::None,   nullptr},
    {41, Place::Work, 2, 0, 1, false, false, Button::None,   nullptr},
    {42, Place::Work, 2, 1, 1, false, false, Button::None,   nullptr},
    {43, Place::Work, 3, 0, 1, false, false, Button::Letter, "SpeedButton33"},
    {44, Place::Work, 3, 1, 1, false, false, Button::Open,   "SpeedButton34"},
    {45, Place::Work, 4, 0, 1, false, false, Button::None,   nullptr},
    {46, Place::Work, 4, 1, 1, false, false, Button::None,   nullptr},
    {47, Place::Work, 5, 0, 1, false, false, Button::None,   nullptr},
    {48, Place::Work, 5, 1, 1, false, false, Button::None,   nullptr},
    {49, Place::Work, 6, 0, 1, false, false, Button::None,   nullptr},
    {50, Place::Work, 6, 1, 1, false, false, Button::None,   nullptr},
    {51, Place::Work, 7, 0, 1, false, false, Button::None,   nullptr},

    {52, Place::Personal, 0, 0, 1, false, false, Button::None, nullptr},
    {53, Place::Personal, 1, 0, 1, false, false, Button::None, nullptr},
    {54, Place::Personal, 2, 0, 1, false, false, Button::None, nullptr},
    {55, Place::Personal, 3, 0, 1, false, false, Button::None, nullptr},
    {56, Place::Personal, 4, 0, 1, false, false, Button::None, nullptr},

    // The odd fields name the kind of each line; they are kept but not shown.
    {57, Place::Additions, 0,  0, 1, false, true,  Button::None, nullptr},
    {58, Place::Additions, 1,  0, 1, false, false, Button::None, nullptr},
    {59, Place::Additions, 2,  0, 1, false, true,  Button::None, nullptr},
    {60, Place::Additions, 3,  0, 1, false, false, Button::None, nullptr},
    {61, Place::Additions, 4,  0, 1, false, true,  Button::None, nullptr},
    {62, Place::Additions, 5,  0, 1, false, false, Button::None, nullptr},
    {63, Place::Additions, 6,  0, 1, false, true,  Button::None, nullptr},
    {64, Place::Additions, 7,  0, 1, false, false, Button::None, nullptr},
    {65, Place::Additions, 8,  0, 1, false, true,  Button::None, nullptr},
    {66, Place::Additions, 9,  0, 1, false, false, Button::None, nullptr},
    {67, Place::Additions, 10, 0, 1, false, true,  Button::None, nullptr},
    {68, Place::Additions, 11, 0, 1, false, false, Button::None, nullptr},
    {69, Place::Additions, 12, 0, 1, false, true,  Button::None, nullptr},
    {70, Place::Additions, 13, 0, 1, false, false, Button::None, nullptr},
    {71, Place::Additions, 14, 0, 1, false, true,  Button::None, nullptr},
    {72, Place::Additions, 15, 0, 1, false, false, Button::None, nullptr},

    {73, Place::Group, 0, 0, 2, false, false, Button::None,   nullptr},
    {74, Place::Group, 1, 0, 1, true,  false, Button::None,   nullptr},
    {75, Place::Group, 1, 1, 1, true,  false, Button::None,   nullptr},
    {76, Place::Group, 2, 0, 1, true,  false, Button::None,   nullptr},
    {78, Place::Group, 2, 1, 1, false, false, Button::None,   nullptr},
    {77, Place::Group, 3, 0, 1, false, false, Button::None,   nullptr},
    {86, Place::Group, 3, 1, 1, true,  false, Button::None,   nullptr},
    {79, Place::Group, 4, 0, 1, false, false, Button::Letter, "SpeedButton17"},
    {80, Place::Group, 4, 1, 1, false, false, Button::None,   nullptr},
    {81, Place::Group, 5, 0, 1, false, false, Button::None,   nullptr},
    {82, Place::Group, 5, 1, 1, false, false, Button::None,   nullptr},
    {83, Place::Group, 6, 0, 1, false, false, Button::None,   nullptr},
    {84, Place::Group, 6, 1, 1, false, false, Button::Open,   "SpeedButton41"},
    {85, Place::Group, 7, 0, 1, false, false, Button::Open,   "SpeedButton42"},
};
// clang-format on

} // namespace corvane::card_layout
