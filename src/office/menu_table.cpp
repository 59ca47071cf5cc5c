/*
 * Builds the table behind the main menu and the list of commands reached by keys alone. Small
 * helpers fill one MenuEntry per kind of item, one function per top menu appends its entries, and
 * buildMenu joins them in display order. menuItemsFrom turns such a flat list into a tree by
 * matching captions along the path, so a parent must stand before its children and its caption
 * must be spelled the same in both; an entry whose parent is not found is dropped. Rights are only
 * named here; MENUYAP applies them for a user.
 */
#include "office/menu_table.h"


namespace shell {

namespace {

using A = MenuEntry::Action;
using C = MenuEntry::Condition;

// A path of one caption makes a top menu, a longer one a submenu below the captions before it.
// With right 0 the item gets an empty right code, and a top menu then disappears only when all
// coded items under it were hidden.
MenuEntry sub(const QString& name, const QStringList& path, int right = 0)
{
    MenuEntry e;
    e.name = name;
    e.path = path;
    e.right = right;
    e.action = A::Submenu;
    return e;
}

MenuEntry open(const QString& name, const QStringList& path, QChar key, int right, const QString& screen,
               bool clearPrinting = false)
{
    MenuEntry e;
    e.name = name;
    e.path = path;
    e.key = key;
    e.right = right;
    e.action = A::OpenScreen;
    e.screens = {screen};
    e.clearPrinting = clearPrinting;
    return e;
}

// Position in `layouts` stands for the registry value: with THKFRM at "2" the third name,
// TFRMTHKLST2, is meant. Printing is cleared by default here, unlike in open().
MenuEntry family(const QString& name, const QStringList& path, QChar key, int right, const QString& value,
                 const QStringList& layouts, bool clearPrinting = true)
{
    // open() puts the empty screen name into the list; the layouts assigned below replace it, so
    // no blank name stays in front of them.
    MenuEntry e = open(name, path, key, right, QString(), clearPrinting);
    e.action = A::FamilyLoop;
    e.family = value;
    e.screens = layouts;
    return e;
}

// Reports carry neither key nor right, so no view letter of their own hides them; they can only go
// with the menu above them.
MenuEntry report(const QString& name, const QStringList& path, const QString& screen, bool clearPrinting = true)
{
    return open(name, path, QChar(), 0, screen, clearPrinting);
}

// "Mükellef İşlemleri": the taxpayer and person registers and the share sales.
void addTaxpayerMenu(QList<MenuEntry>& m)
{
    const QString muk = "Mükellef İşlemleri";
    // Each item below has a right. A user refused 101, 104 and 102 gives MENUYAP coded = 3 and
    // hidden = 3, and the whole top menu goes; with one of them granted hidden is 2 and the menu
    // stays.
    m << sub("MkellefLemleri1", {muk});
    m << family("MkellefKaytlar1", {muk, "Mükellef Kayıtları"}, 'M', 101, "MUKFRM", {"TFRMMUKLST", "TFRMMUKLST1"});
    m << open("ZerpaSatlemleri1", {muk, "Zerpa Satış İşlemleri"}, 'E', 104, "TFRMSATLST");
    m << open("SicilKaytlar1", {muk, "Sicil Kayıtları"}, 'S', 102, "TFRMSICLST");
}

// "Tahakkuk İşlemleri": vouchers, declarations, notices, instalments and restructurings.
void addAccrualMenu(QList<MenuEntry>& m)
{
    const QString thk = "Tahakkuk İşlemleri";
    m << sub("ahakkuklemleri1", {thk});
    m << family("ahakkukFileri1", {thk, "Tahakkuk Fişleri"}, 'T', 111, "THKFRM",
                {"TFRMTHKLST", "TFRMTHKLST1", "TFRMTHKLST2", "TFRMTHKLST3"});
    m << family("Beyannamelemleri1", {thk, "Beyanname İşlemleri"}, 'B', 112, "BEYFRM", {"TFRMBEYLST", "TFRMBEYLST1"});
    m << open("CezaDkmleri1", {thk, "Ceza / Tebligat Dökümleri"}, 'C', 117, "TFRMTEBLIG", true);
    m << open("hbarnameDkmleri1", {thk, "İhbarname Dökümleri"}, 'I', 118, "TFRMIHBAR");
    // Ctrl+S stays with "Sicil Kayıtları", listed first: one key can reach only one item.
    m << open("aksitlemleri1", {thk, "Taksit İşlemleri"}, QChar(), 0, "TFRMTAKLST");
    {
        MenuEntry e = family("Yaplandrmalemleri1", {thk, "Yapılandırma İşlemleri"}, QChar(), 119, "YAPFRM",
                             {"TFRMYAPLST", "TFRMYAPLST1"});
        // The only entry that sets the revenue filter; it has to be set again before each pass of
        // the loop, not just once.
        e.setRevenueFilter = true;
        m << e;
    }
    // Like "Taksit İşlemleri" this item has no right and is not counted. Both stay visible until
    // 111, 112, 117, 118 and 119 are all refused, and then vanish with the top menu.
    m << open("ArtanAzaltanListesi1", {thk, "Artan / Azaltan Listesi"}, QChar(), 0, "TFRMARTAZLST");
}

// "Tahsilat İşlemleri": the collection lists of the layout chosen.
void addCollectionMenu(QList<MenuEntry>& m)
{
    // A top item that is itself a command: its path has one caption and nothing sits under it, so
    // right 121 hides it directly. Registry values "2" and "3" share one layout, hence the
    // repeated name that keeps four positions. Unlike the other family loops it leaves the
    // printing flag alone.
    m << family("ahsilatlemleri1", {"Tahsilat İşlemleri"}, QChar(), 121, "THSFRM",
                {"TFRMTHSLST", "TFRMTHSLST1", "TFRMTHSLST2", "TFRMTHSLST2"}, false);
}

// "Raporlar": the accrual, collection and debt lists and the registers' reports.
void addReportsMenu(QList<MenuEntry>& m)
{
    const QString rap = "Raporlar";
    // This top menu has its own right, so its view letter alone decides; the rule that counts
    // hidden children is skipped for it.
    m << sub("Raporlar1", {rap}, 131);
    // Must come before its three reports, which are attached to it by this caption.
    m << sub("ahakkukListesi1", {rap, "Tahakkuk Listesi"});
    m << report("AboneBaznda1", {rap, "Tahakkuk Listesi", "Mükellef Bazında"}, "TFRMTHKLIST1");
    m << report("ahakkukFileriBaznda1", {rap, "Tahakkuk Listesi", "Tahakkuk Fişleri Bazında"}, "TFRMTHKLIST3");
    m << report("ahakkukrsaliyesi1", {rap, "Tahakkuk Listesi", "Tahakkuk İrsaliyesi"}, "TFRMTHKLIST2");
    m << sub("ahsilatListesi1", {rap, "Tahsilat Listesi"});
    m << report("rsaliye1", {rap, "Tahsilat Listesi", "İrsaliye"}, "TFRMTHSLIST2");
    m << report("Ayrntlrsaliye1", {rap, "Tahsilat Listesi", "Ayrıntılı İrsaliye"}, "TFRMTHSLIST3");
    m << sub("BorListesi1", {rap, "Borç Listesi"});
    m << report("KalanBOrDurumu1", {rap, "Borç Listesi", "Kalan Borç Durumu"}, "TFRMBORCLIST1");
    m << report("ahakkukTahsilarDurumu1", {rap, "Borç Listesi", "Tahakkuk-Tahsilar Durumu"}, "TFRMBORCLIST2");
    m << report("ahakkukTahsilatRaporu1", {rap, "Tahakkuk/Tahsilat Raporu"}, "TFRMTTLIST");
    m << report("ahakkukTahsilatcmaliHesap1", {rap, "Tahakkuk/Tahsilat İcmali (Hesap)"}, "TFRMTTLIST1");
    m << report("statistikRaporu1", {rap, "İstatistik Raporu"}, "TFRMISTAT");
    m << report("BinaListesi1", {rap, "Bina Listesi"}, "TFRMBINALIST");
    m << report("ArsaAraziListesi1", {rap, "Arsa/Arazi Listesi"}, "TFRMARLIST");
    m << report("VListesi1", {rap, "Ç.T.V. Listesi"}, "TFRMCTVLIST");
    m << report("MkellefListesi1", {rap, "Mükellef Listesi"}, "TFRMMUKLIST");
    m << report("apuListesi1", {rap, "Tapu Listesi"}, "TFRMTAPULIST", false);
    m << report("KullanlmayanAboneNumaralar1", {rap, "Kullanılmayan Mükellef Numaraları"}, "TFRMBOSMUK", false);
    m << report("ZerpaHataListesi1", {rap, "Zerpa Hata Listesi"}, "TFRMHATALIST");
    m << report("BeyanYaplmamZerpaListesi1", {rap, "Beyan Yapılmamış Zerpa Listesi"}, "TFRMBYELIST");
}

// "Tanımlar": the settings, codes, users, desks and stationery.
void addDefinitionsMenu(QList<MenuEntry>& m)
{
    const QString tan = "Tanımlar";
    m << sub("anmlar1", {tan});
    {
        MenuEntry e = open("GenelTanmlar1", {tan, "Genel Tanımlar"}, 'G', 141, "TFRMGENTAN");
        // Replaces the OpenScreen action set by open(); the screen name stays in the entry.
        e.action = A::WorkYearSwitch;
        m << e;
    }
    m << open("HesapTanmlar1", {tan, "Hesap Tanımları"}, 'H', 142, "TFRMHESTAN");
    m << open("MahalleCaddeTanmlar1", {tan, "Mahalle Cadde Tanımları"}, QChar(), 143, "TFRMMAHCAD");
    {
        MenuEntry e = open("lleTanmlar1", {tan, "İl İlçe Tanımları"}, QChar(), 0, QString());
        e.action = A::Nothing;
        // open() stored one empty screen name; an item without a command must have none.
        e.screens.clear();
        // The item starts with visible = false, and MENUYAP only ever switches visibility off, so
        // no right can bring it back.
        e.hiddenAtDesign = true;
        m << e;
    }
    m << open("naatMaliyetleri1", {tan, "İnşaat Maliyetleri"}, QChar(), 144, "TFRMIMALBED");
    m << open("AnmaPayTanmlar1", {tan, "Aşınma Payı Tanımları"}, QChar(), 145, "TFRMASPAY");
    m << open("rTanmlar1", {tan, "Tür Tanımları"}, QChar(), 146, "TFRMTURTAN");
    {
        MenuEntry e = open("ahakkukablonlar1", {tan, "Tahakkuk Şablonları"}, QChar(), 0, "TFRMSABTAN");
        e.hiddenAtDesign = true;
        m << e;
    }
    m << open("GecikmeFazizTanmlar1", {tan, "Gecikme Faiz Tanımları"}, QChar(), 147, "TFRMFAIZTAN");
    // The screen is behind the general settings' right; the menu hides it the same way.
    m << open("VVergiTanmlar1", {tan, "Ç.T.V. Vergi Tanımları"}, QChar(), 141, "TFRMVERTAN");
    {
        MenuEntry e = open("KullancTanmlar1", {tan, "Kullanıcı Tanımları"}, QChar(), 148, "TFRMUSERSTAN");
        // The condition stays in this table: menuItemsFrom does not copy it into MenuItem, so
        // MENUYAP knows nothing of it.
        e.condition = C::LoginsOn;
        m << e;
    }
    {
        MenuEntry e = open("ifreDei1", {tan, "Şifre Değiş"}, QChar(), 149, "TFRMPASDEG");
        e.passUserName = true;
        m << e;
    }
    m << open("Kullanczleme1", {tan, "Kullanıcı İzleme"}, QChar(), 150, "TFRMIZLEM");
    {
        MenuEntry e = open("VezneTanmlar1", {tan, "Vezne Tanımları"}, QChar(), 151, "TFRMVEZTAN");
        e.condition = C::DesksInUse;
        m << e;
    }
    {
        MenuEntry e = open("hbarYazcTanmlar1", {tan, "İhbar Yazıcı Tanımları"}, QChar(), 152, "TFRMFORMTAN");
        // This entry and the receipt one below share a screen and right 152; only the stationery
        // kind tells them apart. Refusing 152 hides both, and they count as two coded items.
        e.stationery = StationeryKind::Notice;
        e.condition = C::FormLayouts;
        m << e;
    }
    {
        MenuEntry e = open("MakbuzYazcTanmlar1", {tan, "Makbuz Yazıcı Tanımları"}, QChar(), 152, "TFRMFORMTAN");
        e.stationery = StationeryKind::Receipt;
        e.condition = C::FormLayouts;
        m << e;
    }
}

// "Program Sonu".
void addProgramEnd(QList<MenuEntry>& m)
{
    // With right 0 and no children MENUYAP counts no coded item here, so the way out of the
    // program stays visible whatever the rights say.
    MenuEntry e = open("ProgramSonu1", {"Program Sonu"}, 'P', 0, QString());
    e.action = A::EndProgram;
    e.screens.clear();
    m << e;
}

QList<MenuEntry> buildMenu()
{
    QList<MenuEntry> m;
    addTaxpayerMenu(m);
    addAccrualMenu(m);
    addCollectionMenu(m);
    addReportsMenu(m);
    addDefinitionsMenu(m);
    addProgramEnd(m);
    return m;
}

} // namespace

// Built once, at the first call, and then shared. The reference stays valid for the rest of the
// run, and the list must stay unfiltered because each login works out its visible menu from the
// full one.
const QList<MenuEntry>& mainMenu()
{
    static const QList<MenuEntry> menu = buildMenu();
    return menu;
}

// A key here must not repeat one of the menu's: mainMenu uses M, E, S, T, B, C, I, G, H and P.
const QList<HiddenCommand>& hiddenCommands()
{
    // Ctrl+G stays with "Genel Tanımlar" in the menu; the release history has Ctrl+U.
    static const QList<HiddenCommand> commands = {
        {"SYSTEM1", "SYSTEM", 'V'},
        {"Gncelleme1", "Güncelleme", 'U'},
        {"DosyaKontrol1", "Dosya Kontrol", 'D'},
        {"VEZNE1", "VEZNE", 'Z'},
    };
    return commands;
}

} // namespace shell
