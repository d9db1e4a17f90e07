// The card fields as data: for each field its number, caption, the page of
// the card it sits on, its cell in that page's grid and its button. The
// card panels loop over this table; the numbers are the card's line numbers.
#pragma once

namespace corvane::card_layout {

// Where a field sits: the client card's header or one of its six pages, or
// the group card.
enum class Place { ClientHeader, Contact, Address, Document, Work, Personal, Additions, Group };

// The titles of the client card's pages, in the order of Place from Contact on.
inline constexpr const char* kPageTitles[] = {"Контакт", "Адрес", "Документ", "Работа", "Личное", "Дополнения"};
inline constexpr Place kPages[] = {Place::Contact, Place::Address,  Place::Document,
                                   Place::Work,    Place::Personal, Place::Additions};

enum class Button { None, Letter, Open };
inline constexpr const char* kLetterCaption = "Письмо";
inline constexpr const char* kOpenCaption = "Открыть";
inline constexpr const char* kLetterHint = "Создать письмо для этого адреса \r\nэлектронной почты";
inline constexpr const char* kOpenHint = "Перейти по адресу";

// The additional-information memo's caption on both cards.
inline constexpr const char* kMemoCaption = "Дополнительные сведения";

// Not a card line: the member count shown on the group card.
inline constexpr int kMemberCountField = 86;

struct Field
{
    int number;
    const char* caption;
    Place place;
    int row;
    int column;
    int columnSpan;
    bool readOnly;
    bool hidden;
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
    default:
        return 2;
    }
}

// clang-format off
inline constexpr Field kFields[] = {
    // number, caption, place, row, column, span, read-only, hidden, button, button name
    {1,  "Фамилия",             Place::ClientHeader, 0, 0, 1, false, false, Button::None, nullptr},
    {2,  "Имя",                 Place::ClientHeader, 0, 1, 1, false, false, Button::None, nullptr},
    {3,  "Отчество",            Place::ClientHeader, 0, 2, 1, false, false, Button::None, nullptr},
    {20, "Дата рождения",       Place::ClientHeader, 1, 0, 1, false, false, Button::None, nullptr},
    {5,  "Дата регистрации",    Place::ClientHeader, 1, 1, 1, true,  false, Button::None, nullptr},
    {6,  "Дата изменения",      Place::ClientHeader, 1, 2, 1, true,  false, Button::None, nullptr},
    {4,  "Регистрационный код", Place::ClientHeader, 2, 0, 2, true,  false, Button::None, nullptr},

    {7,  "Мобильный телефон",             Place::Contact, 0, 0, 1, false, false, Button::None,   nullptr},
    {8,  "Домашний телефон",              Place::Contact, 0, 1, 1, false, false, Button::None,   nullptr},
    {9,  "Рабочий телефон",               Place::Contact, 1, 0, 1, false, false, Button::None,   nullptr},
    {10, "Электронная почта",             Place::Contact, 1, 1, 1, false, false, Button::Letter, "SpeedButton18"},
    {11, "Интернет-пейджер (ICQ) ",       Place::Contact, 2, 0, 1, false, false, Button::None,   nullptr},
    {12, "Факс",                          Place::Contact, 2, 1, 1, false, false, Button::None,   nullptr},
    {13, "Псевдоним (nickname)",          Place::Contact, 3, 0, 1, false, false, Button::None,   nullptr},
    {14, "Интернет-телефон (skype)",      Place::Contact, 3, 1, 1, false, false, Button::None,   nullptr},
    {15, "Страница в социальных сетях ",  Place::Contact, 4, 0, 1, false, false, Button::Open,   "SpeedButton21"},
    {16, "Интернет-сайт ",                Place::Contact, 4, 1, 1, false, false, Button::Open,   "SpeedButton22"},

    {17, "Улица",                      Place::Address, 0, 0, 1, false, false, Button::None, nullptr},
    {18, "Дом",                        Place::Address, 0, 1, 1, false, false, Button::None, nullptr},
    {19, "Квартира",                   Place::Address, 1, 0, 1, false, false, Button::None, nullptr},
    {21, "Абонентский ящик",           Place::Address, 1, 1, 1, false, false, Button::None, nullptr},
    {22, "Город или населенный пункт", Place::Address, 2, 0, 1, false, false, Button::None, nullptr},
    {23, "Район",                      Place::Address, 2, 1, 1, false, false, Button::None, nullptr},
    {24, "Корпус",                     Place::Address, 3, 0, 1, false, false, Button::None, nullptr},
    {25, "Область, край",              Place::Address, 3, 1, 1, false, false, Button::None, nullptr},
    {26, "Страна",                     Place::Address, 4, 0, 1, false, false, Button::None, nullptr},
    {27, "Почтовый индекс",            Place::Address, 4, 1, 1, false, false, Button::None, nullptr},

    {28, "Вид документа",                     Place::Document, 0, 0, 1, false, false, Button::None, nullptr},
    {29, "Номер",                             Place::Document, 0, 1, 1, false, false, Button::None, nullptr},
    {30, "Серия",                             Place::Document, 1, 0, 1, false, false, Button::None, nullptr},
    {31, "Кем выдан",                         Place::Document, 1, 1, 1, false, false, Button::None, nullptr},
    {32, "Дата выдачи",                       Place::Document, 2, 0, 1, false, false, Button::None, nullptr},
    {33, "Код подразделения",                 Place::Document, 2, 1, 1, false, false, Button::None, nullptr},
    {34, "Данные о регистрации",              Place::Document, 3, 0, 1, false, false, Button::None, nullptr},
    {35, "Дополнительные сведения и отметки", Place::Document, 3, 1, 1, false, false, Button::None, nullptr},
    {36, "Номер электронной карты",           Place::Document, 4, 0, 1, false, false, Button::None, nullptr},

    {37, "Должность",                 Place::Work, 0, 0, 1, false, false, Button::None,   nullptr},
    {38, "Организация",               Place::Work, 0, 1, 1, false, false, Button::None,   nullptr},
    {39, "Отдел (подразделение)",     Place::Work, 1, 0, 1, false, false, Button::None,   nullptr},
    {40, "Комната",                   Place::Work, 1, 1, 1, false, false, Button::None,   nullptr},
    {41, "Телефон",                   Place::Work, 2, 0, 1, false, false, Button::None,   nullptr},
    {42, "Факс",                      Place::Work, 2, 1, 1, false, false, Button::None,   nullptr},
    {43, "Электронная почта",         Place::Work, 3, 0, 1, false, false, Button::Letter, "SpeedButton33"},
    {44, "Интернет-сайт организации", Place::Work, 3, 1, 1, false, false, Button::Open,   "SpeedButton34"},
    {45, "Улица, дом, корпус",        Place::Work, 4, 0, 1, false, false, Button::None,   nullptr},
    {46, "Город (населенный пункт)",  Place::Work, 4, 1, 1, false, false, Button::None,   nullptr},
    {47, "Район",                     Place::Work, 5, 0, 1, false, false, Button::None,   nullptr},
    {48, "Область, край",             Place::Work, 5, 1, 1, false, false, Button::None,   nullptr},
    {49, "Страна",                    Place::Work, 6, 0, 1, false, false, Button::None,   nullptr},
    {50, "Почтовый индекс",           Place::Work, 6, 1, 1, false, false, Button::None,   nullptr},
    {51, "Абонентский ящик",          Place::Work, 7, 0, 1, false, false, Button::None,   nullptr},

    {52, "Семья",                                                  Place::Personal, 0, 0, 1, false, false, Button::None, nullptr},
    {53, "Дополнительный адрес (квартира, загородный дом и т.п.)", Place::Personal, 1, 0, 1, false, false, Button::None, nullptr},
    {54, "Транспорт (номер, марка автомобиля)",                    Place::Personal, 2, 0, 1, false, false, Button::None, nullptr},
    {55, "Образование (школа, ВУЗ и т.п.)",                        Place::Personal, 3, 0, 1, false, false, Button::None, nullptr},
    {56, "Сфера увлечений",                                        Place::Personal, 4, 0, 1, false, false, Button::None, nullptr},

    // The odd fields name the kind of each line; they are kept but not shown.
    {57, "Вид информации",            Place::Additions, 0,  0, 1, false, true,  Button::None, nullptr},
    {58, "Дополнительная информация", Place::Additions, 1,  0, 1, false, false, Button::None, nullptr},
    {59, "Вид информации",            Place::Additions, 2,  0, 1, false, true,  Button::None, nullptr},
    {60, " ",                         Place::Additions, 3,  0, 1, false, false, Button::None, nullptr},
    {61, "Вид информации",            Place::Additions, 4,  0, 1, false, true,  Button::None, nullptr},
    {62, " ",                         Place::Additions, 5,  0, 1, false, false, Button::None, nullptr},
    {63, "Вид информации",            Place::Additions, 6,  0, 1, false, true,  Button::None, nullptr},
    {64, " ",                         Place::Additions, 7,  0, 1, false, false, Button::None, nullptr},
    {65, "Вид информации",            Place::Additions, 8,  0, 1, false, true,  Button::None, nullptr},
    {66, " ",                         Place::Additions, 9,  0, 1, false, false, Button::None, nullptr},
    {67, "Вид информации",            Place::Additions, 10, 0, 1, false, true,  Button::None, nullptr},
    {68, " ",                         Place::Additions, 11, 0, 1, false, false, Button::None, nullptr},
    {69, "Вид информации",            Place::Additions, 12, 0, 1, false, true,  Button::None, nullptr},
    {70, " ",                         Place::Additions, 13, 0, 1, false, false, Button::None, nullptr},
    {71, "Вид информации",            Place::Additions, 14, 0, 1, false, true,  Button::None, nullptr},
    {72, " ",                         Place::Additions, 15, 0, 1, false, false, Button::None, nullptr},

    {73, "Полное наименование группы",               Place::Group, 0, 0, 2, false, false, Button::None,   nullptr},
    {74, "Регистрационный код",                      Place::Group, 1, 0, 1, true,  false, Button::None,   nullptr},
    {75, "Дата регистрации",                         Place::Group, 1, 1, 1, true,  false, Button::None,   nullptr},
    {76, "Дата изменения",                           Place::Group, 2, 0, 1, true,  false, Button::None,   nullptr},
    {78, "Период работы или ограничение по времени", Place::Group, 2, 1, 1, false, false, Button::None,   nullptr},
    {77, "Участников не более",                      Place::Group, 3, 0, 1, false, false, Button::None,   nullptr},
    {86, "Сейчас в группе",                          Place::Group, 3, 1, 1, true,  false, Button::None,   nullptr},
    {79, "Адрес электронной почты группы",           Place::Group, 4, 0, 1, false, false, Button::Letter, "SpeedButton17"},
    {80, "Интернет-пэйджер (ICQ)",                   Place::Group, 4, 1, 1, false, false, Button::None,   nullptr},
    {81, "Контактный телефон",                       Place::Group, 5, 0, 1, false, false, Button::None,   nullptr},
    {82, "Факс",                                     Place::Group, 5, 1, 1, false, false, Button::None,   nullptr},
    {83, "Интернет-телефон (Skype)",                 Place::Group, 6, 0, 1, false, false, Button::None,   nullptr},
    {84, "Страница в социальных сетях",              Place::Group, 6, 1, 1, false, false, Button::Open,   "SpeedButton41"},
    {85, "Интернет-сайт",                            Place::Group, 7, 0, 1, false, false, Button::Open,   "SpeedButton42"},
};
// clang-format on

} // namespace corvane::card_layout
