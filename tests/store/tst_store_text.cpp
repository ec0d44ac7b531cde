/*
 * Table-driven Qt tests check CzechText's comparison and its Like matcher on plain strings. Each
 * `*_data` slot fills a table, and the slot of the same name runs once per row, reading that row's
 * columns through QFETCH. Comparison rows give only the expected sign. The last test builds a
 * contains-pattern around LikeEscape's output and checks that wildcard characters in the escaped
 * value match only themselves.
 */
#include "store/CzechText.h"

#include <QTest>

// Czech case-insensitive comparison and the old engine's Like, without a database.
class TstStoreText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compare_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("case of Czech letter") << u"Č"_qs << u"č"_qs << 0;
        QTest::newRow("case of ASCII") << u"Co-60"_qs << u"CO-60"_qs << 0;
        QTest::newRow("whole word case") << u"ŠKODA ŽATEC"_qs << u"škoda žatec"_qs << 0;
        // Ch is one letter sorting after h, so "chrom" is greater than "hrad".
        QTest::newRow("ch after h") << u"chrom"_qs << u"hrad"_qs << 1;
        // A lone c sorts before the letter ch, so "Chrudim" is greater than "Cihla" despite the
        // row's name.
        QTest::newRow("ch before i") << u"Chrudim"_qs << u"Cihla"_qs << 1;
        QTest::newRow("ch as one letter") << u"Chýně"_qs << u"Iva"_qs << -1;
        QTest::newRow("c before č") << u"cz"_qs << u"ča"_qs << -1;
        QTest::newRow("č before d") << u"čz"_qs << u"da"_qs << -1;
        QTest::newRow("r before ř") << u"rz"_qs << u"řa"_qs << -1;
        QTest::newRow("š before t") << u"šz"_qs << u"ta"_qs << -1;
        QTest::newRow("z before ž") << u"Zuzana"_qs << u"Žaneta"_qs << -1;
        // The ř-versus-s difference decides first; the accent on á would only matter if all
        // letters tied.
        QTest::newRow("acute only breaks ties") << u"ár"_qs << u"as"_qs << -1;
        QTest::newRow("acute differs") << u"a"_qs << u"á"_qs << -1;
        QTest::newRow("ů with u") << u"Sůl"_qs << u"Sum"_qs << -1;
        QTest::newRow("prefix first") << u"Co"_qs << u"Co-60"_qs << -1;
        QTest::newRow("empty first") << QString() << u"a"_qs << -1;
        QTest::newRow("punctuation before digits") << u"-1"_qs << u"01"_qs << -1;
        QTest::newRow("digits before letters") << u"9"_qs << u"a"_qs << -1;
    }

    void compare() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // Reduces any result to -1, 0 or 1 (for example, -7 becomes -1), so Compare need only
        // return the right sign.
        const auto sgn = [](int v) { return (v > 0) - (v < 0); };
        QCOMPARE(sgn(CzechText::Compare(a, b)), sign);
        // Swapping the arguments must flip the sign, which checks that the ordering is
        // antisymmetric.
        QCOMPARE(sgn(CzechText::Compare(b, a)), -sign);
    }

    void like_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal ignoring case") << u"Co-60"_qs << u"co-60"_qs << true;
        QTest::newRow("contains Czech upper") << u"Škoda Auto"_qs << u"*ŠKODA*"_qs << true;
        // Only case is ignored: Š and s stay different letters.
        QTest::newRow("contains not") << u"Škoda Auto"_qs << u"*skoda*"_qs << false;
        QTest::newRow("? is one Czech letter") << u"Řež"_qs << u"?ež"_qs << true;
        QTest::newRow("? not two") << u"Řež"_qs << u"?ž"_qs << false;
        QTest::newRow("# digit") << u"A12"_qs << u"A#2"_qs << true;
        QTest::newRow("# not letter") << u"AX2"_qs << u"A#2"_qs << false;
        QTest::newRow("range") << u"b"_qs << u"[a-c]"_qs << true;
        QTest::newRow("negated range") << u"d"_qs << u"[!a-c]"_qs << true;
        QTest::newRow("bracketed star literal") << u"a*b"_qs << u"a[*]b"_qs << true;
        QTest::newRow("bracketed star not wild") << u"axb"_qs << u"a[*]b"_qs << false;
        QTest::newRow("star on empty") << QString() << u"*"_qs << true;
        QTest::newRow("empty pattern") << u"abc"_qs << QString() << false;
        // The first "Xb" is followed by X rather than c, so the leading * must retry from the
        // later "Xb".
        QTest::newRow("backtracking") << u"aXbXbc"_qs << u"*xb*c"_qs << true;
        QTest::newRow("serial inside data") << u"A-001\t1\t1.23 MBq\t"_qs << u"*a-001*"_qs << true;
        // A [ with no closing ] is compared as a literal character.
        QTest::newRow("unclosed bracket literal") << u"a[b"_qs << u"a[b"_qs << true;
    }

    void like() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(CzechText::Like(text, pattern), matches);
    }

    void escapedValueMatchesOnlyItself() {
        const QString value = u"x*y?z#[1]"_qs;
        const QString pattern = u"*"_qs + CzechText::LikeEscape(value) + u"*"_qs;
        QVERIFY(CzechText::Like(u"..X*Y?Z#[1].."_qs, pattern));
        // Escaped ?, # and [1] no longer act as wildcards, so other characters in their places
        // fail.
        QVERIFY(!CzechText::Like(u"xAyBz1[1]"_qs, pattern));
    }
};

QTEST_GUILESS_MAIN(TstStoreText)
#include "tst_store_text.moc"
