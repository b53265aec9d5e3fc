-- Warning thresholds, one row: day counts, then kilometre counts.
CREATE TABLE "VizsgaFigyelmeztetoNap" (
    "MüszakiVizsgaFigyelmeztetöNap" SHORT,
    "ZöldkártyaFigyelmeztetöNap"    SHORT,
    "TachográfHitelesNap"           SHORT,
    "TachográfOMHEngNap"            SHORT,
    "BiztosításZöldkNap"            SHORT,
    "SzemleKilométer"               LONG,
    "OlajcsereKilométer"            LONG,
    "NkKarbantNaplóKilométer"       LONG,
    "HajtásláncOlajcsereKilométer"  LONG,
    "VezérmüÉkszijcsereKilométer"   LONG
);
