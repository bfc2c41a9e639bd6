#include "render/unprintable_characters.h"

#include <algorithm>
#include <iterator>

namespace {

char32_t const* const c0_names[32] = {
    U"<NUL>", U"<SOH>", U"<STX>", U"<ETX>", U"<EOT>", U"<ENQ>", U"<ACK>", U"<BEL>", U"<BS>",  U"<HT>",  U"<LF>",
    U"<VT>",  U"<FF>",  U"<CR>",  U"<SO>",  U"<SI>",  U"<DLE>", U"<DC1>", U"<DC2>", U"<DC3>", U"<DC4>", U"<NAK>",
    U"<SYN>", U"<ETB>", U"<CAN>", U"<EM>",  U"<SUB>", U"<ESC>", U"<FS>",  U"<GS>",  U"<RS>",  U"<US>"};

char32_t const* const c1_names[33] = {
    U"<DEL>", U"<PAD>", U"<HOP>", U"<BPH>", U"<NBH>", U"<IND>", U"<NEL>", U"<SSA>", U"<ESA>", U"<HTS>", U"<HTJ>",
    U"<VTS>", U"<PLD>", U"<PLU>", U"<RI>",  U"<SS2>", U"<SS3>", U"<DCS>", U"<PU1>", U"<PU2>", U"<STS>", U"<CCH>",
    U"<MW>",  U"<SPA>", U"<EPA>", U"<SOS>", U"<SGC>", U"<SCI>", U"<CSI>", U"<ST>",  U"<OSC>", U"<PM>",  U"<APC>"};

struct named_code_point {
    char32_t cp;
    char32_t const* name;
};

// Sorted by code point.
constexpr named_code_point other_names[] = {
    {0x0085, U"<NEL>"},    {0x00A0, U"<NBSP>"},   {0x00AD, U"<SHY>"},    {0x061C, U"<ALM>"},
    {0x115F, U"<HCFIL>"},  {0x1160, U"<HJFIL>"},  {0x17B4, U"<KVIAQ>"},  {0x17B5, U"<KVIAA>"},
    {0x180E, U"<MVS>"},    {0x2000, U"<ENQUAD>"}, {0x2001, U"<EMQUAD>"}, {0x2002, U"<ENSP>"},
    {0x2003, U"<EMSP>"},   {0x2004, U"<EMSP13>"}, {0x2005, U"<EMSP14>"}, {0x2006, U"<EMSP16>"},
    {0x2007, U"<NUMSP>"},  {0x2008, U"<PUNCSP>"}, {0x2009, U"<THINSP>"}, {0x200A, U"<HAIRSP>"},
    {0x200B, U"<ZWS>"},    {0x200C, U"<ZWNJ>"},   {0x200D, U"<ZWJ>"},    {0x200E, U"<LRM>"},
    {0x200F, U"<RLM>"},    {0x2028, U"<LSEP>"},   {0x2029, U"<PSEP>"},   {0x202A, U"<LRE>"},
    {0x202B, U"<RLE>"},    {0x202C, U"<PDF>"},    {0x202D, U"<LRO>"},    {0x202E, U"<RLO>"},
    {0x202F, U"<NNBSP>"},  {0x205F, U"<MMSP>"},   {0x2060, U"<WJ>"},     {0x2061, U"<FUNA>"},
    {0x2062, U"<ITIM>"},   {0x2063, U"<ISEP>"},   {0x2064, U"<IPLUS>"},  {0x2066, U"<LRI>"},
    {0x2067, U"<RLI>"},    {0x2068, U"<FSI>"},    {0x2069, U"<PDI>"},    {0x206A, U"<ISSW>"},
    {0x206B, U"<ASSW>"},   {0x206C, U"<IAFS>"},   {0x206D, U"<AAFS>"},   {0x206E, U"<NATDS>"},
    {0x206F, U"<NOMDS>"},  {0x2800, U"<DOTS0>"},  {0x3000, U"<FWSP>"},   {0x3164, U"<HFIL>"},
    {0xFEFF, U"<BOM>"},    {0xFFA0, U"<HHFIL>"},
};

static_assert(std::size(other_names) == 54);

bool is_white_space_kind(char32_t cp) {
    return cp == 0x00A0 || cp == 0x00AD || (cp >= 0x2000 && cp <= 0x200D) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x2060 || cp == 0xFEFF;
}

bool is_filler(char32_t cp) {
    return cp == 0x115F || cp == 0x1160 || cp == 0x17B4 || cp == 0x17B5 || cp == 0x180E ||
           (cp >= 0x2061 && cp <= 0x206F) || cp == 0x2800 || cp == 0x3000 || cp == 0x3164 || cp == 0xFFA0;
}

bool is_bidi_control(char32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

char32_t const* name_of(char32_t cp) {
    if (cp <= 0x1F) return c0_names[cp];
    if (cp >= 0x7F && cp <= 0x9F) return c1_names[cp - 0x7F];
    auto const* found = std::lower_bound(std::begin(other_names), std::end(other_names), cp,
                                         [](named_code_point const& entry, char32_t c) { return entry.cp < c; });
    return found != std::end(other_names) && found->cp == cp ? found->name : nullptr;
}

}  // namespace

bool is_unprintable(char32_t cp, uint32_t flags) {
    if ((cp <= 0x1F && cp != U'\t' && cp != U'\n') || (cp >= 0x7F && cp <= 0x9F)) return true;
    return ((flags & unprintable::white_space) && is_white_space_kind(cp)) ||
           ((flags & unprintable::fillers) && is_filler(cp)) ||
           ((flags & unprintable::bidi_controls) && is_bidi_control(cp));
}

std::u32string unprintable_replacement(char32_t cp, uint32_t flags) {
    if (flags & unprintable::by_name)
        if (char32_t const* name = name_of(cp)) return name;
    static constexpr char32_t hex[] = U"0123456789abcdef";
    if (cp <= 0xFF) return {U'<', U'0', U'x', hex[cp >> 4 & 0xf], hex[cp & 0xf], U'>'};
    std::u32string text = U"<0x0000>";
    for (int i = 0; i < 4; ++i) text[3 + i] = hex[cp >> (12 - 4 * i) & 0xf];
    return text;
}
