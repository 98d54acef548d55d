#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/).

Run it again after changing it; the files it writes are committed. The device seeds start with
the 4 configuration bytes that FuzzTargets.h describes."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CR = b"\r"


def cfg(menu=0x01, logs=0x00, mode=0x00, sizes=0x00):
    """menu bit 0 error trap, 1 plot data; sizes bits 3-7 the read-size index (0 = one read)."""
    return bytes([menu, logs, mode, sizes])


ERRT, PLOT, SPECIAL, STOP, MSGS, SAVEMSGS, DEFAULT, STAMP = (1 << i for i in range(8))
CNTL, CMNTS, RAW, DRAW, ANLG, DIG, TERMINAL, SHOWN = (1 << i for i in range(8))
BINARY, CHECKSUM, HISTORY, BRACES = 0x01, 0x02, 0x10, 0x20


def read_size(index):
    return index << 3


def lines(*ls):
    return b"".join(l + CR for l in ls)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def device():
    plot = ERRT | PLOT
    seeds = {
        # Data lines.
        "analog-one": (cfg(plot), lines(b"1")),
        "analog-three": (cfg(plot), lines(b"1,2,3", b"4,5,6", b"-7.5,8e2,.9")),
        "analog-many-channels": (cfg(plot), lines(b",".join(str(i).encode() for i in range(40)))),
        "analog-blanks": (cfg(plot), lines(b"  1 , 2 ,3  ", b"1,,3", b",,,")),
        "analog-huge-numbers": (cfg(plot), lines(b"1e308,-1e308,1e309", b"1E-320,NaN,Inf")),
        "analog-hex-like": (cfg(plot), lines(b"&H10,&HFF,0x10", b"1d3,1D-2")),
        "analog-delimiter-parse": (cfg(plot | SPECIAL), lines(b"T=1 V=2", b"a;b;c")),
        "analog-crlf": (cfg(plot), b"1,2\r\n3,4\r\n5,6\n\r"),
        "analog-lf-only": (cfg(plot), b"1,2\n3,4\n"),
        "analog-no-cr": (cfg(plot), b"1,2,3,4,5"),
        "analog-max-10": (cfg(plot, mode=0x40), lines(*[b"%d,%d" % (i, -i) for i in range(30)])),
        "analog-max-100": (cfg(plot, mode=0x80), lines(*[b"%d" % i for i in range(150)])),
        "analog-stamped": (cfg(plot | STAMP), lines(b"1,2", b"3,4")),
        "analog-logged": (cfg(plot, logs=ANLG | SHOWN), lines(b"1,2,3", b"4,5,6")),
        "analog-raw-logged": (cfg(plot, logs=RAW | ANLG), lines(b"1,2,3", b"4,5,6", b"7,8,9")),
        "analog-read-by-byte": (cfg(plot, sizes=read_size(1)), lines(b"10,20", b"30,40")),
        "analog-read-by-3": (cfg(plot, sizes=read_size(3)), lines(b"10,20,30", b"40,50,60")),
        "analog-no-plot": (cfg(ERRT), lines(b"1,2,3")),
        "digital": (cfg(plot), lines(b"%0101", b"%1111,%0000", b"%")),
        "digital-logged": (cfg(plot, logs=DIG), lines(b"%10101010", b"%2")),
        # Drawing lines.
        "draw-line": (cfg(plot), lines(b"^LINE 0,0,10,10", b"@LINE 1,1,5,5", b"~LINE 2,2,3,3")),
        "draw-rect": (cfg(plot), lines(b"@RECT 1,2,3,4", b"^RECT 0,0,100,100,5", b"@BOXF 1,1,2,2")),
        "draw-circle": (cfg(plot), lines(b"@CIRC 50,50,10", b"@CIRC 50,50,-1", b"@ELIP 1,2,3,4")),
        "draw-text": (cfg(plot), lines(b"@TEXT 10,10,hello", b"@TEXT 1e308,1e308,x")),
        "draw-colour": (cfg(plot, logs=DRAW), lines(b"@FCOL 255", b"@FCOL -1", b"@FCOL 99999999999")),
        "draw-bad": (cfg(plot), lines(b"^", b"@", b"~", b"^LINE", b"@LINE ,,,,", b"@ZZZZ 1")),
        "draw-achn": (cfg(plot), lines(b"^ACHN 1,2", b"!POBJ x ACHN 3")),
        # Object instructions.
        "object-front": (cfg(plot, logs=CNTL), lines(b"!POBJ Lamp.XYZ=1", b"!POBJ  a.b.c=1=2", b"!POBJ Pump",
                                                    b"!o X.ADD&", b"~POBJ Lamp.v=0", b"!POBJ =", b"!POBJ .")),
        "object-whole-line": (cfg(plot), lines(b"!POBJ UNLOCK", b"!POBJ lock", b"!POBJ update", b"!POBJ clear",
                                               b"!POBJ CLEAR x", b"@POBJ clear")),
        "object-create": (cfg(plot), lines(b"!POBJ oButton.Go=10,90,12,6,Go", b"!POBJ oButton", b"!POBJ Go.C=!BELL",
                                           b"!POBJ x_obj.y=1", b"!POBJ OCX", b"!POBJ Go=Stop", b"!POBJ G*.DEL")),
        # Instructions.
        "instr-unknown": (cfg(), lines(b"!ZZZZ", b"!", b"!A", b"!ABCDEFG 1")),
        "instr-logged": (cfg(logs=CNTL | SHOWN), lines(b"!BELL", b"!ZZZZ 1")),
        "instr-queue": (cfg(), lines(b"!QUEU !BELL", b"!ADDQ 1,2", b"!CLRQ", b"!QADD x")),
        "instr-qsiz": (cfg(), lines(b"!QSIZ 10", b"!QSIZ -1", b"!QSIZ 1e308")),
        "instr-math": (cfg(), lines(b"!MATH %m1 = 2 + 3", b"!MATH %m2 = %m1 / 0", b"!MATH %m3 = SIN 1e308")),
        "instr-math-old": (cfg(), lines(b"!MATH 1,+,2,3", b"!MATH 1,/,0,4")),
        "instr-math-bracket": (cfg(), lines(b"!SEND [2 * 3]", b"!SEND [%m5 = 4 + 1]", b"!SEND [[1]]")),
        "instr-mvar": (cfg(), lines(b"!MVAR temp=3", b"!SEND temp", b"!CVAR", b"!MVAR =")),
        "instr-ifth": (cfg(), lines(b"!IFTH 1,=,1,!BELL", b"!IFTH a,<,b,!ZZZZ", b"!IFTH 10:00,>,9:00,!BELL")),
        "instr-forp": (cfg(), lines(b"!FORP 1,3,!BELL", b"!FORP 1,1e308,!ZZZ&", b"!FORP x")),
        "instr-splt": (cfg(), lines(b"!SPLT 1;2;3", b"!SPLT")),
        "instr-exit": (cfg(plot), lines(b"!EXIT", b"1,2", b"!DOEV", b"3,4")),
        "instr-errt": (cfg(), lines(b"!ERRT 0", b"1,\xe9", b"!ERRT 1", b"1,\xe9")),
        "instr-useb": (cfg(), lines(b"!USEB 1", b"!NUMB 2", b"!CSUM 1") + b"\x01\x02\x03\x04\x05\x06"),
        "instr-pars": (cfg(plot), lines(b"!PARS 1", b"!PCHR ;", b"1;2;3", b"!PARS 0")),
        "instr-port": (cfg(), lines(b"!PORT COM3,9600,8,N,1,100,1,0,0", b"!PORT TCP,127.0.0.1,1,x")),
        "instr-limits": (cfg(plot), lines(b"!LIMD 10", b"!LIMM 5", b"!DELD 1", b"!DELM 1")),
        "instr-auto": (cfg(plot), lines(b"!AUTT 1", b"!AUTP 1", b"!TSMP 1", b"!APDT 1")),
        "instr-form": (cfg(), lines(b"!FORM 0.000", b"!FORM mm/dd/yy hh:mm:ss", b"!FORM")),
        "instr-logs": (cfg(), lines(b"!LOGD c:\\fuzz.txt,hello", b"!LOGR ,x", b"!PLOG", b"!HLOG")),
        "instr-logs-escape": (cfg(), lines(b"!LOGD ..\\..\\..\\x.txt,1", b"!LOGD /etc/x,1")),
        "instr-secr": (cfg(logs=RAW), lines(b"!SECR abc", b"!SEND abc")),
        "instr-window": (cfg(), lines(b"!SHOW", b"!TBAR 0", b"!SBAR 0", b"!MENU 0", b"!TBAR 1")),
        "instr-savp": (cfg(plot), lines(b"1,2", b"!SAVP fuzz", b"!SAVP")),
        "instr-send": (cfg(), lines(b"!SEND hi", b"!SRAW x", b"!BSND 1,2,3", b"!GETX", b"!GETT", b"!GETD 1")),
        "instr-macro": (cfg(), lines(b"!MACR nothing", b"!MACS 1", b"!DEFS 1", b"!DEFP 1", b"!INTT 1")),
        "instr-ynrq": (cfg(), lines(b"!YNRQ Sure?,!BELL,!ZZZZ")),
        "instr-requests": (cfg(), lines(b"!REQD 5,10,a\\nb", b"!MREQ %m1,0,p,7", b"!MREQ 0,-1,p,x", b"!UMSG -2,m",
                                        b"!UMSG 99,\\t", b"!SETD 12,1", b"!LBLD 3,x", b"!DBUG d")),
        "instr-buttons": (cfg(), lines(b"!BUTC 1,Go,!BELL", b"!BUTC 99,x,y", b"!BUTL x")),
        "instr-pnt": (cfg(plot), lines(b"1,2", b"!PNTR 0", b"!ESPT 1", b"!CLRC", b"!DELL", b"!LINE 1,2,3,4")),
        "instr-tmpl": (cfg(), lines(b"!TMPL x", b"!READ", b"!GRAB")),
        "instr-o": (cfg(), lines(b"!o b1=1", b"!o b1.C=!BELL", b"@o x")),
        # History mode.
        "hisd-time": (cfg(plot, mode=HISTORY), lines(b"!HISD 10:00:01,1,2", b"!HISD 10:00:02,3,4")),
        "hisd-seconds": (cfg(plot, mode=HISTORY), lines(b"!HISD 1.5,1,2", b"!HISD -3,1")),
        "hisd-date": (cfg(plot, mode=HISTORY), lines(b"!HISD 05/31/24 14:02:09.25,1", b"!HISD 13/45/99 99:99,1")),
        "hisd-empty": (cfg(plot, mode=HISTORY), lines(b"!HISD", b"!HISD ,", b"!HISD x,")),
        "hisd-draw": (cfg(plot, mode=HISTORY), lines(b"!HISD 10:00:00,^LINE 1,2,3,4")),
        # Brace mode.
        "braces-good": (cfg(plot, mode=BRACES), lines(b"{1,2,3}", b"{!BELL}", b"{%0101}")),
        "braces-bad": (cfg(plot, mode=BRACES), lines(b"1", b"{1", b"1}", b"{{1}}", b"{}")),
        "braces-split": (cfg(plot, mode=BRACES), b"{1,2\r3,4}\r"),
        # Messages and comments.
        "message": (cfg(MSGS), lines(b"Hello there", b"a forp %m1", b"x")),
        "message-saved": (cfg(MSGS | SAVEMSGS | DEFAULT), lines(b"Hello", b"World")),
        "comment": (cfg(logs=CMNTS), lines(b"'a comment", b"'")),
        "terminal-mode": (cfg(logs=TERMINAL | SHOWN), lines(b"anything", b"!BELL", b"1,2")),
        "skip-marker": (cfg(plot), lines(b"1,2|Q|", b"|Q|")),
        # Refreshes asked for in the repeating refresh mode, data waiting behind them.
        "refresh-mode-repeated": (cfg(plot), lines(b"!MODE 3", b"!REFR", b"!REFR", b"1,2,3", b"!REFR")),
        # Expansion tokens in device lines.
        "expand-values": (cfg(), lines(b"!SEND (FOO)", b"!SEND ((FOO))", b"!SEND (X) (", b"%m5x")),
        "expand-fields": (cfg(plot), lines(b"1,2,3", b"!SEND (0#1) (1#2) (5#1) (x#1) (0#200)")),
        "expand-lookup": (cfg(), lines(b"!SEND (colors::RED)", b"!SEND (::)", b"!SEND (a::b::c)")),
        "expand-percent": (cfg(), lines(b"!SEND %m100 %m05 %M5 %m& 50%")),
        "expand-raw": (cfg(), lines(b"!SEND %m1(CR)'!RAW!", b"!SEND (CR)(LF)(ER)")),
        # Link and framing.
        "binary-1": (cfg(plot, mode=BINARY), bytes(range(0, 256, 7))),
        "binary-2-checksum": (cfg(plot, mode=BINARY | CHECKSUM | (1 << 2)), b"\x01\x02\x03\x02\x03\x05"),
        "binary-4-checksum-bad": (cfg(plot, mode=BINARY | CHECKSUM | (3 << 2)), b"\x01\x02\x03\x04\x00" * 5),
        "binary-read-by-byte": (cfg(plot, mode=BINARY | CHECKSUM, sizes=read_size(1)), b"\x05\x05\x06\x06\x07\x00"),
        "binary-nulls": (cfg(plot, mode=BINARY), b"\x00" * 20),
        "text-nulls": (cfg(plot), b"1,\x002\r\x00\x00\r3\r"),
        "high-bytes": (cfg(plot), bytes(range(128, 256)) + CR),
        "control-bytes": (cfg(plot), bytes(range(0, 32)) + CR + b"1\r"),
        "no-cr-long": (cfg(), b"x" * 3500),
        "queue-small-dtr": (cfg(plot, sizes=0x01 | 0x04), lines(*[b"%d" % i for i in range(40)])),
        "queue-small-noplot": (cfg(ERRT, sizes=0x01 | 0x04), lines(*[b"!ZZZZ %d" % i for i in range(40)])),
        "error-stop": (cfg(plot | STOP), lines(b"!MATH %m1 = 1 / 0", b"1,2")),
        "clear-buffer": (cfg(plot), lines(b"!CLRQ", b"1", b"!QUEU !CLRQ")),
        "long-line": (cfg(plot, logs=CNTL), lines(b"!SEND " + b"y" * 5000)),
        "many-short": (cfg(plot, sizes=read_size(13)), lines(*[b"%d" % (i % 7) for i in range(500)])),
        "mixed-1": (cfg(plot | MSGS, logs=SHOWN), lines(b"1,2", b"!BELL", b"%01", b"@LINE 0,0,1,1", b"hi", b"'c")),
        "mixed-2": (cfg(plot, mode=BRACES, sizes=read_size(2)), lines(b"{1,2}", b"{!MATH %m1 = 1 + 1}", b"{hi}")),
        "mixed-3": (cfg(0xff, 0x3f, 0x00, 0x00), lines(b"1,2", b"!BELL", b"%01", b"@LINE 0,0,1,1", b"hi", b"'c")),
        "mixed-4": (cfg(plot, mode=HISTORY | 0x40), lines(b"!HISD 1,1", b"!HISD 2,2", b"!HISD 3,3") * 5),
    }
    for name, (config, data) in seeds.items():
        write("device", name, config + data)

    # The finds of the robustness probe, minimised.
    write("device", "repro-error-trap-flood", cfg(ERRT) + b"1,\xe9\r" * 1000)
    write("device", "repro-checksum-flood", cfg(ERRT, mode=BINARY | CHECKSUM) + b"\x01\x02" * 1000)
    write("device", "repro-brace-flood", cfg(ERRT, mode=BRACES) + b"1\r" * 1000)
    write("device", "repro-analog-logged-flood", cfg(plot, logs=ANLG | SHOWN) + b"1,2,3\r" * 3000)
    write("device", "repro-long-bad-colour",
          cfg(plot, logs=DRAW) + b"@FCOL " + b"Z" * 100000 + CR + b"!ZZZZ\r" * 200)
    write("device", "repro-hisd-huge-date", cfg(plot, mode=HISTORY) + b"!HISD 1e308,5\r")
    write("device", "repro-hisd-huge-date-then-draw",
          cfg(plot, mode=HISTORY) + b"!HISD 1e308,\r^LINE 10:00:00,1,2,3,4\r")
    # Mode 3's refresh queued in front of a board's line still arriving (reads of 7 bytes).
    write("device", "repro-mode3-refresh-before-arriving-line",
          cfg(plot, sizes=read_size(6)) + lines(b"!MODE 3", b"!REFR", b"!REFR", b"1,2,3", b"!REFR"))
    # A time summed past the number range, then a record stamped with it (the time stamp is on).
    write("device", "repro-hisd-infinite-time-log-record",
          cfg(mode=HISTORY) + b"!HISD 1e308,\r!HISD 1e308,\r!LOGR ,x\r")


def records():
    seeds = {
        "one-byte": b"\x01\x00" + bytes(range(20)),
        "one-byte-checksum": b"\x01\x01" + b"\x05\x05\x06\x06\x07\x00",
        "two-checksum": b"\x02\x01" + b"\x01\x02\x03\x02\x03\x05",
        "four-by-byte": b"\x04\x01" + b"\x01\x02\x03\x04\x0a" * 3,
        "zero-bytes": b"\x00\x00" + b"\x09" * 5,
        "all-fail": b"\x01\x03" + b"\x01\x02" * 50,
        "big-record": b"\xff\x21" + bytes(range(256)) * 2,
        "chunked": b"\x03\x0b" + bytes(range(100)),
    }
    for name, data in seeds.items():
        write("records", name, data)


def math():
    seeds = {
        "add": b"%m1 = 2 + 3", "divide-by-zero": b"%m1 = 1 / 0", "chain": b"%m1 = 1 + 2 * 3 - 4 / 5",
        "functions": b"%m1 = SIN 30 COS 2 TAN 1 ATN 1 LN 0 LOG -1", "huge": b"%m1 = 1e308 * 1e308",
        "mid": b"%m1 = abcdef MID 2,3", "format": b"%m1 = 3.14159 FORMAT 0.00",
        "dates": b"%m1 = 05/31/24 DT 14:02:09", "bits": b"%m1 = 255 BIT 9 AND 3 OR 4 XOR 1 NOT",
        "hex": b"%m1 = FF HEX2DEC DEC2HEX DEC2BIN BIN2DEC", "chr": b"%m1 = 65 CHR ASC LEN",
        "compare": b"%m1 = 1 == 1 >= 2 <> 3 ~ a @ b", "comma-form": b"1,+,2,3", "comma-bad": b"1,/,0,x",
        "bracket": b"!SEND [2 * 3] [%m5 = 4 + 1] [[1]] []", "bracket-open": b"!SEND [1 + [2",
        "targets": b"%m999999 = 1", "negative-target": b"%m-1 = 1", "empty": b"",
        "pow": b"%m1 = 10 POW 400 MOD 0 INT 1e308 INV 0",
    }
    for name, data in seeds.items():
        write("math", name, data)


def expansion():
    seeds = {
        "plain": b"1.5,2,-3\r", "value": b"(FOO)\r", "nested": b"((FOO))\r", "open": b"(X) (\r",
        "percent": b"%m5x %m100 %m05 %M5 %m&\r", "fields": b"(0#1) (1#2) (#1) (x#1) (0#200)\r",
        "lookup": b"(colors::RED) (::) (a::)\r", "bracket": b"!SEND [2 * 3] [%m5 = 4 + 1]\r",
        "skip": b"!IFTH (FOO),=,1,!BELL\r", "object": b"!POBJ b1.C=!SEND (FOO)\r",
        "raw": b"!SEND %m1(CR)'!RAW!\r", "math": b"!MATH %m1 = 2 + 3\r", "deep": b"(" * 200 + b")" * 200,
        "many-refs": b"%m1" * 300 + b"\r",
    }
    for name, data in seeds.items():
        write("expansion", name, data)


def plotfile():
    scales = b"-5,250,0,60,\"05/31/24 14:00:00\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n"
    look = b"0,255,16711680,16777215,0,8454016\r\n3,1,2\r\n8,12\r\n"
    area = b"1,45000.5\r\n#TRUE#,False\r\n0,1,1,True,-1\r\n"
    pts = b"\"A0\",\"s0\",0.5,\"11\"\r\n\"A1\",\"s1\",1,\"12\"\r\n\"   \",\"\",0,\"\"\r\n"
    tail = b"1\r\n\"@RECT 1,2,3,4 \"\r\n\"\"\r\nfirst message\r\n\"quoted\" message\r\n"
    seeds = {
        "v3": b"\"Ver 3.0\"\r\n\"!TITL x\"\r\nSTARTDATA:\r\n45000\r\n2\r\n\"A0 \",\"s\",1,\"7\",0\r\n"
              b"\"A0 \",\"s\",2,\"8\",0\r\n",
        "v3-short": b"\"Ver 3.0\"\r\n\r\nSTARTDATA:\r\n45000\r\n10\r\n\"A0 \",\"s\",1,\"7\",0\r\n",
        "v3-huge-count": b"\"Ver 3.0\"\r\n\r\nSTARTDATA:\r\n45000\r\n1e9\r\n",
        "v3-negative-count": b"\"Ver 3.0\"\r\n\r\nSTARTDATA:\r\n45000\r\n-5\r\n",
        "v3-messages": b"\"Ver 3.0\"\r\n\"MSG:hello\"\r\n\"msg:other\"\r\nSTARTDATA:\r\n0\r\n0\r\n",
        "v3-no-marker": b"\"Ver 3.0\"\r\n\"!TITL x\"\r\n\r\n",
        "newer": b"\"Ver 3.1\"\r\n\"!TITL x\"\r\nSTARTDATA:\r\n0\r\n0\r\n",
        "v1.00": b"\"Ver 1.00\"\r\n200,2,0,60,\"Minutes\"\r\n" + scales + pts + tail,
        "v1.10": b"\"Ver 1.10\"\r\n200,2,0,60,\"Minutes\"\r\n" + scales + look + pts + tail,
        "v1.20": b"\"Ver 1.20\"\r\n200,2,0,60,\"Minutes\"\r\n" + scales + look + area + pts + tail,
        "v2.20": b"\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n200,2,0,60,\"Minutes\"\r\n"
                 + scales + look + area + pts + tail,
        "v0.9": b"\"Ver 0.9\"\r\n50,0,0,0,1,\"Sec\"\r\n0,10,0,30,\"x\"\r\n\"\",\"\",\"\",\"\",\"\"\r\n",
        "v1.00-huge": b"\"Ver 1.00\"\r\n1e12,2,0,60,\"Minutes\"\r\n" + scales,
        # Object lines without the blank after the keyword, as a hostile file wrote them: a
        # timer's code and interval, a macro from outside the program folder and a pause drawn on
        # an object plot whose name ends in its kind's keyword.
        "v3-object-no-blank-timer": b"\"Ver 3.0\"\r\n\"!POBJoTimer0.C=!SAVP CANARYT\"\r\n"
                                    b"\"!POBJoTimer0=1\"\r\nSTARTDATA:\r\n0\r\n0\r\n",
        "v3-object-no-blank-macro": b"\"Ver 3.0\"\r\n\"!POBJ oPlot.ZoPlot=10,90,30,30\"\r\n"
                                    b"\"!POBJZoPlot.D=MACR /any/folder/evil.init\"\r\nSTARTDATA:\r\n0\r\n0\r\n",
        "v3-object-no-blank-pause": b"\"Ver 3.0\"\r\n\"!POBJ oPlot.ZoPlot=10,90,30,30\"\r\n"
                                    b"\"!POBJZoPlot.D=PAUS 20\"\r\nSTARTDATA:\r\n0\r\n0\r\n",
        "empty": b"",
        "garbage": bytes(range(256)),
    }
    for name, data in seeds.items():
        write("plotfile", name, data)


if __name__ == "__main__":
    device()
    records()
    math()
    expansion()
    plotfile()
