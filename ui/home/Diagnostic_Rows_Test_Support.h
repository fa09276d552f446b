#pragma once

// For the tests of the home page's self-test display: a Diagnostic page that holds just the
// rows the tick fills (the current test, the overall bar, and per test its result, status,
// progress bar and time).

#include <string>

namespace home_test {

inline std::string Diagnostic_Rows_Markup() {
    std::string children =
        R"(<TextBlock x:Name="Current_Test"/><ProgressBar x:Name="Diag_ProgressBar" Maximum="9"/>)";
    for (const char* prefix : {"Buzzer", "LED", "SD", "USB", "NAND", "AFE", "RTC", "Batt", "Shutdown"}) {
        const std::string p = prefix;
        children += "<TextBlock x:Name=\"" + p + "_Result\"/><TextBlock x:Name=\"" + p + "_Status\"/>" +
                    "<ProgressBar x:Name=\"" + p + "_ProgressBar\" Maximum=\"100\"/><TextBlock x:Name=\"" +
                    p + "_Time\"/>";
    }
    return "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
           "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
           "  <StackPanel x:Name=\"LayoutRoot\">" +
           children + "</StackPanel>\n</UserControl>\n";
}

}  // namespace home_test
