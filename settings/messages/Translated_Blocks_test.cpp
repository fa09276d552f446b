#include "settings/messages/Block_Checker.h"
#include "settings/messages/Block_Rules.h"
#include "settings/messages/Default_Language_Table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace settings::messages {
namespace {

struct Block_Case {
    int index;
    const Block_Rules* rules;
    std::size_t entry_count;
    int same_as_english;   // how many texts the rules keep English
    int trailing_blanks;   // how many texts end with a blank
    std::u16string_view first_line;
    std::u16string_view last_line;
};

const Block_Case Translated_Blocks[] = {
    {1, &French_Block_Rules, 770, 125, 124, u"15001;succès ", u"1026;Personnalisé"},
    {2, &Italian_Block_Rules, 770, 130, 126, u"15001;successo ", u"1026;Personalizzato"},
    {3, &German_Block_Rules, 754, 144, 725, u"15001;Erfolg ", u"1026;Benutzerdefiniert"},
    {4, &Spanish_Block_Rules, 770, 154, 125, u"15001;éxito ", u"1026;Custom"},
};

std::string Name_Of(const ::testing::TestParamInfo<Block_Case>& info)
{
    std::string name(info.param.rules->name);
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
}

class Translated_Block_Test : public ::testing::TestWithParam<Block_Case> {
protected:
    const Language_Block& Block() const { return *Default_Language_Block(GetParam().index); }
};

TEST_P(Translated_Block_Test, KeepsItsRules)
{
    EXPECT_EQ(Block()[0], GetParam().rules->locale_code);
    for (const Violation& violation : Check_Block(Block(), *GetParam().rules)) {
        ADD_FAILURE() << Describe(violation);
    }
}

TEST_P(Translated_Block_Test, RulesKeepTheStatedNumberOfEnglishTexts)
{
    int listed = 0;
    for (const Id_Run& run : GetParam().rules->same_as_english) {
        listed += run.last - run.first + 1;
    }
    EXPECT_EQ(listed, GetParam().same_as_english);
}

TEST_P(Translated_Block_Test, TrailingBlanksAreCountedAsStated)
{
    int count = 0;
    for (std::size_t slot = 1; slot <= GetParam().entry_count; ++slot) {
        count += Block()[slot].ends_with(u' ') ? 1 : 0;
    }
    EXPECT_EQ(count, GetParam().trailing_blanks);
}

// Each ID is one of the English block's (or an old IDS key), and the shared IDs keep the English
// order: a lookup by ID finds the text of the same element in every language.
TEST_P(Translated_Block_Test, IdsAreEnglishOnesInEnglishOrder)
{
    std::map<std::u16string_view, std::size_t> english_slot;
    const Language_Block& english = *Default_Language_Block(0);
    for (std::size_t slot = 1; slot < Slot_Count && !english[slot].empty(); ++slot) {
        english_slot.emplace(Entry_Id(english[slot]), slot);
    }
    std::size_t previous = 0;
    for (std::size_t slot = 1; slot <= GetParam().entry_count; ++slot) {
        const std::u16string_view id = Entry_Id(Block()[slot]);
        const auto found = english_slot.find(id);
        if (found == english_slot.end()) {
            EXPECT_TRUE(id.starts_with(u"IDS")) << "slot " << slot;
            continue;
        }
        EXPECT_GT(found->second, previous) << "slot " << slot;
        previous = found->second;
    }
}

TEST_P(Translated_Block_Test, MessageFileHasEntryLinesThenEmptyLines)
{
    const std::string file = Format_Messages_File(Block());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = file.find("\r\n"); end != std::string::npos; end = file.find("\r\n", start)) {
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, file.size()) << "the file ends with CR LF";
    ASSERT_EQ(lines.size(), 999u);
    const auto latin1 = [](std::u16string_view text) {
        std::string bytes;
        for (const char16_t c : text) {
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(c)));
        }
        return bytes;
    };
    EXPECT_EQ(lines.front(), latin1(GetParam().first_line));
    EXPECT_EQ(lines[GetParam().entry_count - 1], latin1(GetParam().last_line));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].empty(), i >= GetParam().entry_count) << "line " << i + 1;
        EXPECT_EQ(lines[i].find_first_of("\r\n\t"), std::string::npos) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Translated_Block_Test, ::testing::ValuesIn(Translated_Blocks), Name_Of);

struct Slot_Case {
    int block;
    std::size_t slot;
    std::u16string_view entry;
};

// The entries the translations must hold letter for letter: the slot of telling entries and the
// texts that say something other than the English text of their ID.
constexpr Slot_Case Fixed_Entries[] = {
    // French
    {1, 1, u"15001;succès "},
    {1, 6, u"15006;Capture d'écran enregistrée dans / root / capture d'écran / KVLOG-MX <timestamp> .jpg "},
    {1, 7, u"15007;Êtes-vous sûr de vouloir fermer l'application? "},
    {1, 59, u"15135;La valeur de l'hystérésis doit être comprise entre 0% et 20% "},
    {1, 74, u"15191;État de la batterie: Décharge niveau de la batterie: [xxx]% Temps restant: xx heures. "},
    {1, 125, u"15297;Système de température de plus de 65 ° c "},
    {1, 128, u"15335;Le défaut de mise à niveau du micrologiciel"},
    {1, 129, u"HOME_TBI_100;outils"},
    {1, 179, u"HOME_TBI_150;échantillonnage:"},
    {1, 184, u"HOME_TBI_155;annuler"},
    {1, 187, u"HOME_TBI_158;alarme"},
    {1, 213, u"ALM_CONTENT_206;Capteur Ouvrir Vérifier"},
    {1, 219, u"DEV_TBI_302;Comm."},
    {1, 239, u"DS_TEXT_503;IIR Filter"},
    {1, 254, u"LANG_TEXT_104;temps"},
    {1, 261, u"DIS_TEXT_101;Durée diaporama"},
    {1, 291, u"DIAG_TEXT_106;NON"},
    {1, 292, u"DIAG_TEXT_107;AFE"},
    {1, 293, u"DIAG_TEXT_108;RTC"},
    {1, 295, u"DIAG_TEXT_110;Pour arrêter le test de diagnostic, cliquez sur le bouton Annuler"},
    {1, 302, u"DIAG_TEXT_117;résumé"},
    {1, 307, u"DIAG_CONTENT_101;Rapport de Diagnostic"},
    {1, 313, u"TRG_TEXT_100;Start Trigger"},
    {1, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {1, 360, u"ABT_TEXT_505;sales@example.com"},
    {1, 384, u"CHN_TEXT_110;canal"},
    {1, 407, u"CHN_DATA_TEXT_115;moyenne"},
    {1, 420, u"GPR_TAG_112;1 h / div"},
    {1, 429, u"1201;français"},
    {1, 453, u"1402;2 minutes"},
    {1, 508, u"3228;2W - PT100 0,00392"},
    {1, 511, u"3231;3W - PT100 0,00392"},
    {1, 512, u"3232;3W - PT500 0,00392"},
    {1, 513, u"3233;3W - PT1000 0,00392"},
    {1, 520, u"3240;3W - PT100 0,00385"},
    {1, 521, u"3241;3W - PT500 0,00385"},
    {1, 522, u"3242;3W - PT1000 0,00385"},
    {1, 573, u"3425;mm²"},
    {1, 583, u"3435;mm / min"},
    {1, 751, u"1007;1 échantillon / s"},
    {1, 762, u"1018;TXT"},
    {1, 765, u"1021;Carte SD"},
    // Italian
    {2, 1, u"15001;successo "},
    {2, 6, u"15006;Screenshot salvato in / root / screenshot / KVLOG-MX <timestamp> .jpg "},
    {2, 28, u"15066;Completare gli input necessari in questa schermata"},
    {2, 72, u"15173;Invalid Subnet Mask "},
    {2, 74, u"15191;Stato della batteria: Scarico Livello Batteria: [xxx]% Tempo rimanente: ore xx. "},
    {2, 83, u"15209;File già aperto, chiudere il file e riprovare! "},
    {2, 128, u"15335;Firmware Fallimento Aggiornamento"},
    {2, 131, u"HOME_TBI_102;ScreenShot"},
    {2, 164, u"HOME_TBI_135;sì"},
    {2, 179, u"HOME_TBI_150;campionamento:"},
    {2, 184, u"HOME_TBI_155;annullare"},
    {2, 187, u"HOME_TBI_158;allarme"},
    {2, 213, u"ALM_CONTENT_206;Sensore Open Apri"},
    {2, 221, u"DEV_TBI_304;User Mgmt."},
    {2, 239, u"DS_TEXT_503;IIR Filter"},
    {2, 254, u"LANG_TEXT_104;tempo"},
    {2, 257, u"LANG_TEXT_107;Il linguaggio cambierà al successivo riavvio del dispositivo"},
    {2, 261, u"DIS_TEXT_101;SlideShow ritardo"},
    {2, 291, u"DIAG_TEXT_106;NAND"},
    {2, 292, u"DIAG_TEXT_107;AFE"},
    {2, 293, u"DIAG_TEXT_108;RTC"},
    {2, 302, u"DIAG_TEXT_117;riassunto"},
    {2, 307, u"DIAG_CONTENT_101;Rapporto di diagnostica"},
    {2, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {2, 360, u"ABT_TEXT_505;sales@example.com"},
    {2, 384, u"CHN_TEXT_110;canale"},
    {2, 407, u"CHN_DATA_TEXT_115;media"},
    {2, 420, u"GPR_TAG_112;1 ora / div"},
    {2, 432, u"1204;italiano"},
    {2, 451, u"1400;30 Seconds"},
    {2, 457, u"1406;5 Secondi"},
    {2, 497, u"3217;Half Bridge - 100 Ohm"},
    {2, 508, u"3228;2W - PT100 0,00392"},
    {2, 511, u"3231;3W - PT100 0,00392"},
    {2, 512, u"3232;3W - PT500 0,00392"},
    {2, 513, u"3233;3W - PT1000 0,00392"},
    {2, 520, u"3240;3W - PT100 0,00385"},
    {2, 521, u"3241;3W - PT500 0,00385"},
    {2, 522, u"3242;3W - PT1000 0,00385"},
    {2, 573, u"3425;mm²"},
    {2, 586, u"3438;cm / hr"},
    {2, 725, u"3577;VA"},
    {2, 744, u"1000;500 Samples / Sec"},
    {2, 751, u"1007;1 campione / Sec"},
    {2, 765, u"1021;SD Card"},
    // German, "0413"
    {3, 1, u"15001;Erfolg "},
    {3, 6, u"15006;Screenshot in / root / Screenshot / KVLOG-MX <Zeitstempel> gespeichert .jpg "},
    {3, 28, u"15066;Füllen Sie die erforderlichen Eingaben auf diesem Bildschirm"},
    {3, 48, u"15100;Anzeigebereich muss innerhalb / * [custom Eingangsbereich] passen * / "},
    {3, 59, u"15135;Hysterese-Wert muss zwischen 0% bis 20% "},
    {3, 74, u"15191;Batteriestatus: Batterieentladung Level: [xxx]% Verbleibende Zeit: xx Stunden. "},
    {3, 92, u"15232;AFE Diagnostics ADC Failure "},
    {3, 125, u"15297;Systemtemperatur mehr als 65 ° C "},
    {3, 128, u"15335;Firmware Upgrade Ausfall"},
    {3, 129, u"HOME_TBI_100;Werkzeuge "},
    {3, 184, u"HOME_TBI_155;stornieren "},
    {3, 187, u"HOME_TBI_158;Alarm "},
    {3, 213, u"ALM_CONTENT_206;Öffnen Sensor prüfen "},
    {3, 234, u"CHN_TBI_503;Input Type "},
    {3, 239, u"DS_TEXT_503;IIR-Filter "},
    {3, 254, u"LANG_TEXT_104;Zeit "},
    {3, 258, u"LANG_CONTENT_101;24-Stunden-"},
    {3, 260, u"DIS_TEXT_101;Slideshow Verzögerung "},
    {3, 281, u"COMM_CONTENT_102;Wi-Fi-"},
    {3, 282, u"COMM_CONTENT_103;E-Mail-"},
    {3, 290, u"DIAG_TEXT_106;NAND-"},
    {3, 291, u"DIAG_TEXT_107;AFE "},
    {3, 292, u"DIAG_TEXT_108;RTC "},
    {3, 294, u"DIAG_CONTENT_101;Diagnosebericht "},
    {3, 315, u"TRG_CONTENT_108;Rising Edge-"},
    {3, 325, u"THR_CONTENT_101;logische UND-"},
    {3, 328, u"STR_TBI_400;umbenennen "},
    {3, 329, u"STR_TBI_401;Cursor A"},
    {3, 341, u"ABT_TEXT_501;KV-LOGMX-"},
    {3, 345, u"ABT_TEXT_505;sales@example.com "},
    {3, 368, u"CHN_TEXT_110;Kanal "},
    {3, 371, u"CHN_TEXT_113;  Rücksetzzeit "},
    {3, 372, u"CHN_TEXT_114;  Reset Count "},
    {3, 391, u"CHN_DATA_TEXT_115;Durchschnitt "},
    {3, 404, u"GPR_TAG_112;1 Stunde / div "},
    {3, 422, u"1210;Februar "},
    {3, 495, u"3231;3W - PT100 0,00392 "},
    {3, 496, u"3232;3W - PT500 0,00392 "},
    {3, 497, u"3233;3W - PT1000 0,00392 "},
    {3, 504, u"3240;3W - PT100 0,00385 "},
    {3, 505, u"3241;3W - PT500 0,00385 "},
    {3, 506, u"3242;3W - PT1000 0,00385 "},
    {3, 540, u"3405;-10 V bis +10 V "},
    {3, 570, u"3438;cm / h "},
    {3, 697, u"3565;mV "},
    {3, 728, u"1000;500 Abtastungen / Sek "},
    {3, 753, u"1025;auto "},
    // Spanish, "0407"
    {4, 1, u"15001;éxito "},
    {4, 6, u"15006;Captura de pantalla guarda en / root / pantalla / KVLOG-MX <fecha y hora> .jpg "},
    {4, 7, u"15007;¿Seguro que desea cerrar la aplicación? "},
    {4, 28, u"15066;Complete los insumos requeridos en esta pantalla"},
    {4, 74, u"15191;Estado de la batería: Vaciado de nivel de batería: [xxx]% Tiempo Restante: xx horas. "},
    {4, 78, u"15204;Invalid File Location "},
    {4, 86, u"15212;¿Seguro que desea eliminar los archivos de configuración para el usuario seleccionado?"},
    {4, 125, u"15297;La temperatura del sistema más de 65 ° c "},
    {4, 128, u"15335;La falta de actualización de firmware"},
    {4, 129, u"HOME_TBI_100;Herramientas"},
    {4, 144, u"HOME_TBI_115;Erase"},
    {4, 184, u"HOME_TBI_155;Cancelar"},
    {4, 187, u"HOME_TBI_158;Alarma"},
    {4, 213, u"ALM_CONTENT_206;Sensor Open Ver"},
    {4, 234, u"CHN_TBI_503;Configuración de entrada"},
    {4, 239, u"DS_TEXT_503;IIR Filter"},
    {4, 254, u"LANG_TEXT_104;Tiempo"},
    {4, 257, u"LANG_TEXT_107;El idioma cambiará en el siguiente reinicio del dispositivo"},
    {4, 261, u"DIS_TEXT_101;Retraso en la presentación"},
    {4, 291, u"DIAG_TEXT_106;NAND"},
    {4, 292, u"DIAG_TEXT_107;AFE"},
    {4, 293, u"DIAG_TEXT_108;RTC"},
    {4, 302, u"DIAG_TEXT_117;Resumen"},
    {4, 307, u"DIAG_CONTENT_101;Diagnóstico Informe"},
    {4, 356, u"ABT_TEXT_501;KV-LOGMX-"},
    {4, 360, u"ABT_TEXT_505;sales@example.com"},
    {4, 384, u"CHN_TEXT_110;Canal"},
    {4, 407, u"CHN_DATA_TEXT_115;Promedio"},
    {4, 408, u"GPR_TAG_100;1 s / div"},
    {4, 437, u"1209;ene"},
    {4, 508, u"3228;2W - PT100 0.00392"},
    {4, 511, u"3231;3W - PT100 0.00392"},
    {4, 512, u"3232;3W - PT500 0.00392"},
    {4, 513, u"3233;3W - PT1000 0.00392"},
    {4, 520, u"3240;3W - PT100 0.00385"},
    {4, 521, u"3241;3W - PT500 0.00385"},
    {4, 522, u"3242;3W - PT1000 0.00385"},
    {4, 556, u"3405;-10 V a +10 V"},
    {4, 586, u"3438;cm / hr"},
    {4, 644, u"3496;lb / Libra"},
    {4, 744, u"1000;500 muestras / seg"},
    {4, 770, u"1026;Custom"},
};

TEST(Translated_Blocks, FixedEntriesStandInTheirSlots)
{
    for (const Slot_Case& c : Fixed_Entries) {
        EXPECT_EQ(std::u16string((*Default_Language_Block(c.block))[c.slot]), std::u16string(c.entry))
            << "block " << c.block << " slot " << c.slot;
    }
}

}  // namespace
}  // namespace settings::messages
