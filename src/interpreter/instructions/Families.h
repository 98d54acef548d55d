#pragma once
// Registration of the instruction families: each family file adds the handlers of its
// keywords to the keyword chain. The interpreter calls the ones that are built.

namespace tw {

class EngineContext;
class KeywordTable;

void registerDrawingInstructions(EngineContext& app, KeywordTable& table);      // CLRC IMGO ... BIMG
void registerFlowInstructions(EngineContext& app, KeywordTable& table);         // DLAY WAIT ... MOFF
void registerQueueInstructions(EngineContext& app, KeywordTable& table);        // ADDQ QADD QUEU QSIZ CLRQ
void registerSendInstructions(EngineContext& app, KeywordTable& table);         // GETX ... BSND
void registerLinkInstructions(EngineContext& app, KeywordTable& table);         // PARS ... CONN
void registerDialogInstructions(EngineContext& app, KeywordTable& table);       // REQD ... DUMP
void registerProgramInstructions(EngineContext& app, KeywordTable& table);      // LANG ... APPS
void registerScaleInstructions(EngineContext& app, KeywordTable& table);        // ASCL ... HLVA
void registerAppearanceInstructions(EngineContext& app, KeywordTable& table);   // SCHN ... DISP
void registerRunControlInstructions(EngineContext& app, KeywordTable& table);   // CLXY ... PAMT
void registerWindowInstructions(EngineContext& app, KeywordTable& table);       // VSBL SHOW ... TITL
void registerMacroInstructions(EngineContext& app, KeywordTable& table);        // MACS ... MATH
void registerFileInstructions(EngineContext& app, KeywordTable& table);         // SECR ... DELD
void registerPlotFileInstructions(EngineContext& app, KeywordTable& table);  // SAVP
void registerPrintInstructions(EngineContext& app, KeywordTable& table);        // JPGQ ... DPRN
void registerPlayerInstructions(EngineContext& app, KeywordTable& table);       // PLAY PPLR MPLR SPLR CPLR

}  // namespace tw
