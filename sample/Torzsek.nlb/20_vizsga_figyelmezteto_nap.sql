-- Demo data: warning thresholds, one row.
-- Day counts: inspection, green card, tachograph calibration, tachograph permit,
-- insurance green card. Kilometre counts: inspection, oil change, maintenance log,
-- drivetrain oil change, timing belt change.
INSERT INTO "VizsgaFigyelmeztetoNap" (
    "MüszakiVizsgaFigyelmeztetöNap", "ZöldkártyaFigyelmeztetöNap", "TachográfHitelesNap",
    "TachográfOMHEngNap", "BiztosításZöldkNap",
    "SzemleKilométer", "OlajcsereKilométer", "NkKarbantNaplóKilométer",
    "HajtásláncOlajcsereKilométer", "VezérmüÉkszijcsereKilométer"
) VALUES (30, 30, 30, 30, 30, 1000, 1000, 2000, 2000, 2000);
