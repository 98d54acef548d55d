#pragma once
// Registration of the instruction families: each family file adds the handlers of its
// keywords to the keyword chain. The interpreter calls the ones that are built.

namespace tw {

class App;
class KeywordTable;

void registerDrawingInstructions(App& app, KeywordTable& table);      // CLRC IMGO ... BIMG
void registerFlowInstructions(App& app, KeywordTable& table);         // DLAY WAIT ... MOFF
void registerQueueInstructions(App& app, KeywordTable& table);        // ADDQ QADD QUEU QSIZ CLRQ
void registerSendInstructions(App& app, KeywordTable& table);         // GETX ... BSND
void registerLinkInstructions(App& app, KeywordTable& table);         // PARS ... CONN
void registerDialogInstructions(App& app, KeywordTable& table);       // REQD ... DUMP
void registerProgramInstructions(App& app, KeywordTable& table);      // LANG ... APPS
void registerScaleInstructions(App& app, KeywordTable& table);        // ASCL ... HLVA
void registerAppearanceInstructions(App& app, KeywordTable& table);   // SCHN ... DISP
void registerRunControlInstructions(App& app, KeywordTable& table);   // CLXY ... PAMT
void registerWindowInstructions(App& app, KeywordTable& table);       // VSBL SHOW ... TITL
void registerMacroInstructions(App& app, KeywordTable& table);        // MACS ... MATH
void registerFileInstructions(App& app, KeywordTable& table);         // SECR ... DELD
void registerPlotFileInstructions(App& app, KeywordTable& table);  // SAVP
void registerPrintInstructions(App& app, KeywordTable& table);        // JPGQ ... DPRN
void registerPlayerInstructions(App& app, KeywordTable& table);       // PLAY PPLR MPLR SPLR CPLR

}  // namespace tw
