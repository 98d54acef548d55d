/*
 * Holds a fixed table of instruction keywords grouped by family and answers lookups on it. The
 * table is the single source: the flat keyword list is split from it on each call, while the
 * keyword-to-family hash is built from it once, at the first lookup. A keyword added to a family's
 * string therefore reaches both without further edits.
 */
#include "interpreter/KeywordIndex.h"

#include <QHash>

namespace tw {

const std::vector<KeywordFamily>& keywordFamilies()
{
    // Adjacent literals join with nothing between them, so the blank that ends the first "Logging
    // and files" literal is needed: without it LIMD and LIMM would become the one keyword
    // "LIMDLIMM".
    static const std::vector<KeywordFamily> kFamilies = {
        {"Drawing keywords",
         "CLRC IMGO IMGP IMGA RECT FREC DMOD DWTH AWTH ACHN LINE FCIR CIRC TEXT DARC DPIE FPIE DPNT DELL POBJ BIMG"},
        {"Flow control", "DLAY WAIT YNRQ SPLT FORP IFTH IFXY MODE EXIT DOEV ERRT BELL MOFF"},
        {"Queue", "ADDQ QADD QUEU QSIZ CLRQ"},
        {"Send and read-back", "GETX GETY GETT GRAB GETD READ SEND SRAW BSND"},
        {"Link set-up", "PARS PCHR ECHO SRTS SDTR FTPC PORT USEB NUMB CSUM BUTC BUTL CONN"},
        {"Dialogs and values", "REQD MREQ DBUG SETD LBLD UMSG CLMM CMMR USRS STAT CLRM DUMP"},
        {"Programs and settings store", "LANG SREG SSET GSET APPA APPE APPS"},
        {"Scale and span",
         "ASCL SPAN AMAX AMIN TMAX XLBL TDIV YLBL TMIN AMUL AMSK SFTU SFTD SFTL SFTR DBLT DBLA HLVT HLVA"},
        {"Plot appearance", "SCHN HCHN COLR SQRD RTIM GRID LOGY PMOD RGAP TGAP DISP"},
        {"Plot run control", "CLXY HISS REFR NEWP PLOT RSET PNTS MAXS MAXR MAXT MAXP SHFT FLSH FAMT SAMT PAMT"},
        {"Window and display", "VSBL SHOW HIDE EERR CERR PPER APER PVIS FONT ASPC TBAR SBAR MENU TITL"},
        {"Macro control",
         "MACS MVAR CVAR ESPT USEM PNTR MACR NPSU DEFS DEFP USER USEP USED USEA USEC USET INTT MATH"},
        {"Logging and files",
         "SECR TMPL APDT FORM PLOG HLOG ASAV ASNP LOGD LOGR AUTT AUTP SAVP NAMM SAVM NAMD NAMS NAMA SAVD LIMD "
         "LIMM TSMP DELM DELD"},
        {"Print, snapshot, sound and player", "JPGQ PLAY PPLR MPLR SPLR CPLR WAVS PSND SNAP APRN PRNT PSIZ MPRN DPRN"},
    };
    return kFamilies;
}

namespace {
const QHash<QString, QString>& familyMap()
{
    // A keyword must stand in one family only: insert replaces an earlier entry, so the later
    // family would win here, while allKeywords would list the keyword twice.
    static const QHash<QString, QString> kMap = [] {
        QHash<QString, QString> m;
        for (const KeywordFamily& f : keywordFamilies())
            for (const QString& k : QString::fromLatin1(f.keywords).split(u' ', Qt::SkipEmptyParts))
                m.insert(k, QString::fromLatin1(f.name));
        return m;
    }();
    return kMap;
}
}  // namespace

QStringList allKeywords()
{
    // Keeps table order, CLRC first and DPRN last; doubled blanks yield no empty entries.
    QStringList out;
    for (const KeywordFamily& f : keywordFamilies())
        out += QString::fromLatin1(f.keywords).split(u' ', Qt::SkipEmptyParts);
    return out;
}

// The match is case-sensitive: "GRID" gives "Plot appearance", "grid" an empty string.
QString familyOfKeyword(const QString& keyword) { return familyMap().value(keyword); }

}  // namespace tw
