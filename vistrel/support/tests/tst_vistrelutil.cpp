// The HTML utilities and the icon name cache.
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"
#include "zuvocolorscheme/zuvoiconloader.h"

#include "vistrel/support/iconnamecache.h"
#include "vistrel/support/util.h"

#include "avatrel/avatrelcache.h"
#include "avatrel/avatrelsettings.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace Vistrel;

// Takes the place of the desktop in openUrlWithDesktopServices. QDesktopServices invokes a
// handler's method by its name through the meta-object system, so the class needs Q_OBJECT and
// openUrl has to remain a slot that takes one QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void openUrl(const QUrl &url) { mUrls.append(url); }

public:
    QList<QUrl> mUrls;
};

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the test of the same name then runs once per row. QFETCH reads a column by name and type, so
// both have to agree with addColumn.
class UtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void containsExternalReferences_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("extraHead");
        QTest::addColumn<bool>("expected");
        // The quote before the scheme sits at index 16 and href at 11. A distance of 5 is within
        // the 7 allowed, so the URL counts as a link to follow, not as something the page loads.
        QTest::newRow("href value")
            << "<p>x</p><a href=\"http://example.org\">x</a>" << QString() << false;
        // The blanks around the equals sign raise the distance from href to the quote to 18 - 11 =
        // 7, the largest one still taken for a link.
        QTest::newRow("href with blanks")
            << "<p>x</p><a href = \"http://example.org\">x</a>" << QString() << false;
        QTest::newRow("other attribute")
            << "<p>x</p><div data-x=\"https://example.org\">" << QString() << true;
        // The doctype's second string is a quoted http URL too, with no href before it. It passes
        // because it equals the one address that is exempt.
        QTest::newRow("loose dtd")
            << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
               "\"http://www.w3.org/TR/html4/loose.dtd\"><p>x</p>"
            << QString() << false;
        QTest::newRow("first six characters") << "\"http://example.org\"" << QString() << false;
        // Without a quote before the scheme, the search for quoted URLs finds nothing here; the
        // check of the img tag reports it.
        QTest::newRow("unquoted image")
            << "<p>x</p><img src=http://example.org/a.png>" << QString() << true;
        QTest::newRow("second image not examined")
            << "<img src=\"cid:a\"><img src=http://example.org/a.png>" << QString() << false;
        QTest::newRow("upper case alone")
            << "<p>x</p><b title=\"HTTP://example.org\">" << QString() << false;
        QTest::newRow("upper case after lower case")
            << "<p>x</p><a href=\"http://a.example\">a</a><b title=\"HTTP://example.org\">"
            << QString() << true;
        // Only the base tag in the head makes "/x" point to another host, so both arguments are
        // needed. The next row is the same link without the base.
        QTest::newRow("relative under base") << "<a href=\"/x\">x</a>"
                                             << "<base href=\"http://example.org/\">" << true;
        QTest::newRow("relative without base") << "<a href=\"/x\">x</a>" << QString() << false;
    }

    void containsExternalReferences()
    {
        QFETCH(QString, html);
        QFETCH(QString, extraHead);
        QFETCH(bool, expected);
        QCOMPARE(Util::containsExternalReferences(html, extraHead), expected);
    }

    void processHtml_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("htmlSource");
        QTest::addColumn<QString>("extraHead");
        QTest::addColumn<QString>("bodyStyle");
        // Takes the whole path: doctype and html tag go, the head's content and the body tag land
        // in fields of their own, and the end tags are chopped off the rest.
        QTest::newRow("complete") << "<!DOCTYPE html><html><head><title>t</title></head><body "
                                     "class=\"a\">text</body></html>"
                                  << "text"
                                  << "<title>t</title>"
                                  << "<body class=\"a\">";
        // Without an end of the head there is no telling where it stops, so the input comes back
        // whole, html tag included, and the other fields stay empty.
        QTest::newRow("head without end") << "<html><head><p>x"
                                          << "<html><head><p>x" << QString() << QString();
        // The text before the doctype is set aside and put back in front of the stripped body:
        // "pre" and "x" give "prex".
        QTest::newRow("prefix before doctype") << "pre<!DOCTYPE html><body>x</body>"
                                               << "prex" << QString() << "<body>";
        // A closing div marks body content in the head. The head's content is thrown away, not
        // moved to the source, which holds just "y".
        QTest::newRow("head with div") << "<head><div>x</div></head><body>y</body>"
                                       << "y" << QString() << "<body>";
        // The title takes indexes 0 to 15, so the style element starts at 16 and is removed from
        // there to the end of its closing tag.
        QTest::newRow("body style dropped")
            << "<head><title>t</title><style>body { color: red }</style></head>x"
            << "x"
            << "<title>t</title>" << QString();
        QTest::newRow("body style first stays")
            << "<head><style>body { color: red }</style></head>x"
            << "x"
            << "<style>body { color: red }</style>" << QString();
        QTest::newRow("trailing tags") << "<body>x</body></html>"
                                       << "x" << QString() << "<body>";
    }

    void processHtml()
    {
        QFETCH(QString, input);
        QFETCH(QString, htmlSource);
        QFETCH(QString, extraHead);
        QFETCH(QString, bodyStyle);
        const Util::HtmlMessageInfo info = Util::processHtml(input);
        QCOMPARE(info.htmlSource, htmlSource);
        QCOMPARE(info.extraHead, extraHead);
        QCOMPARE(info.bodyStyle, bodyStyle);
    }

    void parseBodyStyle_data()
    {
        QTest::addColumn<QString>("bodyTag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed") << "<body style=\"margin:0; white-space: pre; color:red\">"
                               << " style=\"margin:0;color:red;\"";
        QTest::newRow("no style") << "<body class=\"x\">" << QString();
        QTest::newRow("only dropped")
            << "<body style=\"white-space: pre; text-align: center\">" << QString();
        QTest::newRow("unterminated") << "<body style=\"color:red" << QString();
        // The value would start at index 13, which is also the length of the tag; the check
        // against the length returns before the search for the closing quote.
        QTest::newRow("at end") << "<body style=\"" << QString();
    }

    void parseBodyStyle()
    {
        QFETCH(QString, bodyTag);
        QFETCH(QString, expected);
        QCOMPARE(Util::parseBodyStyle(bodyTag), expected);
    }

    // A message's head may not change the viewer page beyond styling it.
    void sanitizeExtraHead_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("expected");
        QTest::newRow("style kept") << "<style type=\"text/css\">p{color:red}</style>"
                                    << "<style>p{color:red}</style>";
        QTest::newRow("base dropped")
            << "<base href=\"http://evil.example/\"><title>x</title>" << QString();
        QTest::newRow("refresh dropped")
            << "<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example\">" << QString();
        QTest::newRow("csp dropped")
            << "<META HTTP-EQUIV=\"Content-Security-Policy\" content=\"x\">" << QString();
        QTest::newRow("script dropped") << "<script>alert(1)</script><style>a{}</style>"
                                        << "<style>a{}</style>";
        QTest::newRow("link dropped")
            << "<link rel=\"stylesheet\" href=\"http://evil.example/a.css\">" << QString();
        QTest::newRow("import dropped")
            << "<style>@import url(http://evil.example/a.css); b{}</style>"
            << "<style> b{}</style>";
        // The browser decodes escapes in at-keywords, so these are imports too.
        QTest::newRow("escaped import dropped")
            << "<style>@\\69mport url(http://evil.example/a.css);b{}@IM\\50 ORT 'c.css';</style>"
            << "<style>b{}</style>";
        // At-rules with other names pass unchanged. The hyphen counts as part of a name, so
        // "font-face" is read as one word.
        QTest::newRow("other at-rules kept")
            << "<style>@media print { p { color: red } } @font-face { font-family: x }</style>"
            << "<style>@media print { p { color: red } } @font-face { font-family: x }</style>";
        // The browser closes a style element at "</style/" and "</style ", so the text behind it
        // is markup, not style.
        QTest::newRow("style closed with slash")
            << "<style>a{}</style/><base href=\"http://evil.example/\"><style>b{}</style>"
            << "<style>a{}</style><style>b{}</style>";
        // The sheet ends at the first end tag despite the "x" in it. The last end tag then has no
        // start tag to go with and is dropped along with the meta tag.
        QTest::newRow("style closed with blank")
            << "<style>a{}</style x><meta http-equiv=\"refresh\" content=\"0\"></style>"
            << "<style>a{}</style>";
        QTest::newRow("two style sheets")
            << "<style>a{}</style><meta charset=\"utf-8\"><STYLE media=\"x\">b{}</STYLE >"
            << "<style>a{}</style><style>b{}</style>";
    }

    void sanitizeExtraHead()
    {
        QFETCH(QString, head);
        QFETCH(QString, expected);
        QCOMPARE(Util::sanitizeExtraHead(head), expected);
    }

    void removePageChangingTags_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // A base tag is removed whatever its attributes are, a meta tag only when it has
        // http-equiv.
        QTest::newRow("base") << "<p>a</p><BASE href=\"http://evil.example/\"><p>b</p>"
                              << "<p>a</p><p>b</p>";
        QTest::newRow("self-closed base") << "x<base/>y"
                                          << "xy";
        QTest::newRow("refresh") << "<meta http-equiv=refresh content=\"0;url=http://e/\">x"
                                 << "x";
        QTest::newRow("other meta kept") << "<meta name=\"author\" content=\"a\">x"
                                         << "<meta name=\"author\" content=\"a\">x";
        // A ">" inside a quoted value does not end the tag.
        QTest::newRow("quoted gt") << "<meta content=\">\" HTTP-EQUIV=\"refresh\">x"
                                   << "x";
        // A quote inside a name starts no value, as for the browser.
        QTest::newRow("quote in name") << "<meta a\"=\">\" http-equiv=refresh>x"
                                       << "x";
        QTest::newRow("not a tag") << "<baseline>x</baseline><metadata>"
                                   << "<baseline>x</baseline><metadata>";
        QTest::newRow("unclosed") << "a<base href=x"
                                  << "a";
        // processHtml leaves this shape when the head has no end: the head's tags are still in the
        // source, so the removal has to work there too.
        QTest::newRow("head left in the body")
            << "<head><base href=\"http://e/\"><title>t</title><p>x"
            << "<head><title>t</title><p>x";
    }

    void removePageChangingTags()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(Util::removePageChangingTags(html), expected);
    }

    // Every run of more than 64 characters without a blank or a tag gets a break opportunity;
    // past 256 of them in one text the rest goes on in a box a full line wide, but never inside
    // an element of the text. Taking the added tags away gives the text back.
    void withBreakOpportunities_data()
    {
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<int>("breaks");
        QTest::addColumn<int>("boxes");
        QTest::newRow("short") << QStringLiteral("a few words<br>and more") << 0 << 0;
        QTest::newRow("65 letters") << QString(65, QLatin1Char('x')) << 1 << 0;
        QTest::newRow("words") << QStringLiteral("word ").repeated(1000) << 0 << 0;
        // A character reference is one character; a pair of surrogates is one, and not split.
        QTest::newRow("references") << QStringLiteral("&amp;").repeated(129) << 2 << 0;
        // 66 characters in 132 code units. Counted by code units the text would get two
        // opportunities; counted by characters it gets one, after the 64th.
        QTest::newRow("surrogate pairs")
            << QStringLiteral("\U0001F600").repeated(65) + QStringLiteral("\U0001F600") << 1 << 0;
        // 120 letters in total, but the br tag cuts them into two runs of 60, both under the
        // limit. It has no end tag and does not count as an open element.
        QTest::newRow("a tag ends the run") << QString(60, QLatin1Char('x'))
                + QStringLiteral("<br>") + QString(60, QLatin1Char('x'))
                                            << 0 << 0;
        // 64 * 600 letters: 599 opportunities, of which the 256th and the 512th start boxes.
        QTest::newRow("very long run") << QString(64 * 600, QLatin1Char('x')) << 597 << 3;
        // The 256th opportunity falls inside a link: the box starts after it.
        QTest::newRow("link at the box's end") << QString(64 * 250, QLatin1Char('x'))
                + QStringLiteral("<a href=\"http://e/\">") + QString(64 * 20, QLatin1Char('y'))
                + QStringLiteral("</a>") + QString(64 * 20, QLatin1Char('z'))
                                               << 249 + 19 + 18 << 2;
    }

    void withBreakOpportunities()
    {
        QFETCH(QString, escaped);
        QFETCH(int, breaks);
        QFETCH(int, boxes);
        const QString result = Util::withBreakOpportunities(escaped);
        // Has to match the markup in Util::withBreakOpportunities letter for letter, or the counts
        // and the way back to the input fail.
        const QLatin1String boxStart("<span style=\"display: inline-block; width: 100%\">");
        QCOMPARE(result.count(QLatin1String("<wbr>")), breaks);
        QCOMPARE(result.count(boxStart), boxes);
        // Undoes the additions to show that nothing of the text was lost, moved or changed. This
        // works because no row has a wbr tag or a span of its own.
        QString back = result;
        back.remove(QLatin1String("<wbr>")).remove(boxStart);
        // One end tag is removed per box. A missing one fails in the loop, and a surplus one would
        // remain in the text and fail the comparison.
        for (int box = 0; box < boxes; ++box) {
            const qsizetype end = back.indexOf(QLatin1String("</span>"));
            QVERIFY(end >= 0);
            back.remove(end, 7);
        }
        QCOMPARE(back, escaped);
        // No box starts or ends inside the link.
        const qsizetype linkStart = result.indexOf(QLatin1String("<a "));
        if (linkStart >= 0) {
            const QStringView link = QStringView(result).sliced(
                linkStart, result.indexOf(QLatin1String("</a>")) - linkStart);
            QVERIFY(!link.contains(QLatin1String("span")));
        }
        // Each run between two opportunities holds at most 64 characters.
        if (escaped == QString(escaped.size(), QLatin1Char('x'))) {
            // Tags interrupt the letters, so 65 in a row would mean a missed opportunity. The
            // pattern needs a text of one letter, which is why other rows are left out.
            static const QRegularExpression longRun(QStringLiteral("x{65}"));
            QVERIFY(!result.contains(longRun));
        }
    }

    void openUrlWithDesktopServices()
    {
        UrlCatcher catcher;
        // Takes over this scheme for the whole process, so the URL goes to the catcher and not to
        // the desktop. The registration is undone at the end, as the catcher lives only in this
        // function.
        QDesktopServices::setUrlHandler(QStringLiteral("zuvotest"), &catcher, "openUrl");
        const QUrl url(QStringLiteral("zuvotest://host/x"));
        QVERIFY(Util::openUrlWithDesktopServices(url));
        QCOMPARE(catcher.mUrls, QList<QUrl>({ url }));
        // Nothing can open an invalid URL, and the caller hears so.
        QVERIFY(!Util::openUrlWithDesktopServices(QUrl()));
        QDesktopServices::unsetUrlHandler(QStringLiteral("zuvotest"));
    }

    void attachmentHeaderInfo()
    {
        ZuvoMime::Content root;
        root.contentType(true)->setMimeType("multipart/mixed");
        auto *pdf = new ZuvoMime::Content;
        pdf->contentType(true)->setMimeType("application/pdf");
        pdf->contentDisposition(true)->setFilename(QStringLiteral("report.pdf"));
        root.appendContent(pdf);
        auto *unnamed = new ZuvoMime::Content;
        unnamed->contentType(true)->setMimeType("application/octet-stream");
        root.appendContent(unnamed);

        const Util::AttachmentHeaderInfo pdfInfo = Util::attachmentHeaderInfo(pdf);
        QCOMPARE(pdfInfo.label, QStringLiteral("report.pdf"));
        QVERIFY(!pdfInfo.iconPath.isEmpty());
        // Being shown takes a label, an icon path and a type that is not blacklisted; the two
        // checks before this one cover the first two.
        QVERIFY(pdfInfo.shownInHeader);
        QVERIFY(!Util::attachmentHeaderInfo(unnamed).shownInHeader);
        QVERIFY(!Util::attachmentHeaderInfo(&root).shownInHeader);
    }

    void avatarCacheConfig()
    {
        Avatrel::AvatrelCache *cache = Avatrel::AvatrelCache::self();
        Avatrel::AvatrelSettings *settings = Avatrel::AvatrelSettings::self();
        // The entry has to be in the cache before the settings are read: it must survive the first
        // call, with avatars enabled, and be gone after the second.
        cache->insert(QStringLiteral("a@example.org"), QPixmap(1, 1));
        settings->setCacheSize(7);
        settings->setAvatrelSupportEnabled(true);
        Util::readAvatarCacheConfig();
        QCOMPARE(cache->maximumSize(), 7);
        QCOMPARE(cache->size(), 1);
        settings->setAvatrelSupportEnabled(false);
        Util::readAvatarCacheConfig();
        QCOMPARE(cache->size(), 0);
    }

    // With a theme that draws only the families' pictures, a part of a type without its own
    // picture gets its family's, not the placeholder every other part gets too.
    void iconsFallBackToTheirFamily_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("picture");
        QTest::newRow("pdf") << QStringLiteral("application-pdf")
                             << QStringLiteral("x-office-document");
        QTest::newRow("zip") << QStringLiteral("application-zip")
                             << QStringLiteral("package-x-generic");
        QTest::newRow("png") << QStringLiteral("image-png") << QStringLiteral("image-x-generic");
        QTest::newRow("own picture") << QStringLiteral("text-html") << QStringLiteral("text-html");
    }

    void iconsFallBackToTheirFamily()
    {
        QFETCH(QString, name);
        QFETCH(QString, picture);
        // The expected names and paths come from this theme, so its presence is checked before
        // anything is changed.
        ZUVO_REQUIRE(QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists(),
            "the adwaita-icon-theme package is not installed");
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString fallback = QIcon::fallbackThemeName();
        // Search paths and fallback theme are global to the process. The guard puts them back even
        // when a check below fails and returns early, and reconfigures the loader last, after both
        // values are restored.
        const auto restore = qScopeGuard([&]() {
            QIcon::setThemeSearchPaths(searchPaths);
            QIcon::setFallbackThemeName(fallback);
            ZuvoIconLoader::global()->reconfigure();
        });
        // Limits the lookup to one directory, so that themes elsewhere on the machine cannot
        // answer.
        QIcon::setThemeSearchPaths({ QStringLiteral("/usr/share/icons") });
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        ZuvoIconLoader::global()->reconfigure();
        // A size the cache has not seen, so that nothing earlier answers.
        const QString path = IconNameCache::instance()->iconPath(name, 47);
        // The base name tells which icon was chosen. The path check after it rules out a picture
        // of the same name from another place, such as a built-in resource.
        QCOMPARE(QFileInfo(path).completeBaseName(), picture);
        QVERIFY2(path.startsWith(QLatin1String("/usr/share/icons/Adwaita/")), qPrintable(path));
    }

    void iconNameCache()
    {
        IconNameCache *cache = IconNameCache::instance();
        QVERIFY(cache);
        // Unknown icons resolve to the loader's built-in fallback resource.
        const QString unknown = cache->iconPath(QStringLiteral("vistrel-no-such-icon"), 16);
        QVERIFY2(unknown.startsWith(QLatin1String("qrc:/")), qPrintable(unknown));
        QCOMPARE(cache->iconPath(QStringLiteral("vistrel-no-such-icon"), 16), unknown);
        // Without the picture directory a local picture is the library's own copy, and it shares
        // its key with the themed icon of size 0.
        const QString closed = QStringLiteral("qrc:/libvistrel/pics/quicklistClosed.png");
        QCOMPARE(cache->iconPathFromLocal(QStringLiteral("quicklistClosed.png")), closed);
        // Depends on the line before: the local lookup has stored the picture under this name with
        // size 0, and the themed lookup finds it there.
        QCOMPARE(cache->iconPath(QStringLiteral("quicklistClosed.png"), 0), closed);
        QVERIFY(cache->iconPath(QStringLiteral("QuicklistClosed.png"), 0) != closed);
        // A picture the library does not ship stays its bare name.
        QCOMPARE(cache->iconPathFromLocal(QStringLiteral("vistrel-no-such-picture.png")),
            QStringLiteral("vistrel-no-such-picture.png"));
    }

    void shippedPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("quote collapse") << "quotecollapse.png" << QSize(11, 11);
        QTest::newRow("quote expand") << "quoteexpand.png" << QSize(11, 11);
        QTest::newRow("list closed") << "quicklistClosed.png" << QSize(9, 9);
        QTest::newRow("list opened") << "quicklistOpened.png" << QSize(9, 9);
    }

    void shippedPictures()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString url = IconNameCache::instance()->iconPathFromLocal(name);
        QCOMPARE(url, QStringLiteral("qrc:/libvistrel/pics/") + name);
        // QImage reads Qt resources by paths starting with ":/", while "qrc:/" is the URL form, so
        // the first three characters are cut off.
        const QImage image(url.mid(3)); // ":/libvistrel/pics/…"
        QVERIFY2(!image.isNull(), qPrintable(url));
        QCOMPARE(image.size(), size);
        // Drawn, not blank: some pixels are opaque and some differ from the first one.
        bool opaque = false;
        // One flag alone would not do: a picture filled with a single opaque colour would set the
        // first, and one with faint marks on a clear ground the second.
        bool varied = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                opaque = opaque || qAlpha(image.pixel(x, y)) == 255;
                varied = varied || image.pixel(x, y) != image.pixel(0, 0);
            }
        }
        QVERIFY(opaque);
        QVERIFY(varied);
    }

    void entryOrder()
    {
        const IconNameCache::Entry a { QStringLiteral("a"), 22 };
        const IconNameCache::Entry b { QStringLiteral("b"), 16 };
        const IconNameCache::Entry a16 { QStringLiteral("a"), 16 };
        // The name decides before the size: "a" with 22 comes before "b" with 16. Only among equal
        // names does the size count, so 16 comes before 22.
        QVERIFY(a < b);
        QVERIFY(a16 < a);
        QVERIFY(!(a < a));
        const IconNameCache::Entry upper { QStringLiteral("B"), 0 };
        const IconNameCache::Entry lower { QStringLiteral("a"), 0 };
        // Names compare by character code: "B" is 0x42 and "a" is 0x61, so the capital comes
        // first, where an alphabetical order would put "a" first.
        QVERIFY(upper < lower);
    }
};

// The tests use QPixmap and QIcon, which need a QGuiApplication. The moc file is included behind
// the classes because they are declared in this source file, not in a header.
ZUVO_TEST_GUI_MAIN(UtilTest)

#include "tst_vistrelutil.moc"
