// The measurement behind the choice of the model reader: Debian's IFC++ (libifcplusplus-dev) loads a
// model, and the probe counts its windows and doors and prints the first ones' names and sizes, the
// load time and the peak memory. Not part of the build (the program does not link IFC++):
//   g++ -O2 -std=c++17 bench/ifcpp_probe.cpp -I/usr/include/ifcpp -lIfcPlusPlus -o ifcpp-probe
//   ./ifcpp-probe model.ifc [string|file]
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcWindow.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>
#include <sys/resource.h>

#include <chrono>
#include <codecvt>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>

// Loads an IFC model through IFC++, as text in memory or by its path when the second argument is
// "file", and times that load. It then walks the entity map, counts windows and doors, prints up
// to three of them with sizes in metres, and ends with a summary line. An exception in the load is
// printed and the run goes on, so the counts then cover whatever the model holds.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string how = argc > 2 ? argv[2] : "string";
    auto model = std::make_shared<BuildingModel>();
    auto reader = std::make_shared<ReaderSTEP>();
    static int messages = 0;
    // Progress messages fail the test before the counter moves, so the five printed are warnings,
    // errors and the like. The counter is static, which lets the lambda use it without a capture.
    reader->setMessageCallBack(nullptr, [](void*, shared_ptr<StatusCallback::Message> m) {
        if (m->m_message_type != StatusCallback::MESSAGE_TYPE_PROGRESS_VALUE &&
            m->m_message_type != StatusCallback::MESSAGE_TYPE_PROGRESS_TEXT && messages++ < 5)
            std::wcerr << L"message: " << m->m_message_text << L"\n";
    });
    auto t0 = std::chrono::steady_clock::now();
    try {
        if (how == "file") {
            std::wstring path(argv[1], argv[1] + std::strlen(argv[1]));
            reader->loadModelFromFile(path, model);
        } else {
            // Reading the file falls inside the timed span, so the load time here includes the
            // disk as well as the parsing.
            std::ifstream in(argv[1], std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            std::string text = ss.str();
            reader->loadModelFromString(text, model);
        }
    } catch (std::exception& e) {
        std::cerr << "exception: " << e.what() << "\n";
    }
    auto t1 = std::chrono::steady_clock::now();
    int windows = 0, doors = 0, shown = 0;
    double lf = model->getUnitConverter()->getLengthInMeterFactor();
    std::wstring_convert<std::codecvt_utf8<wchar_t>> utf8;
    for (auto& [id, e] : model->getMapIfcEntities()) {
        // -1 stands for a size the model does not give; it is still scaled when printed, so with a
        // factor of 0.001 it shows as -0.001 m.
        double h = -1, w = -1;
        std::wstring name;
        // The cast also succeeds for classes derived from IfcWindow, so those are counted as
        // windows.
        if (auto win = std::dynamic_pointer_cast<IfcWindow>(e)) {
            ++windows;
            if (win->m_OverallHeight) h = win->m_OverallHeight->m_value;
            if (win->m_OverallWidth) w = win->m_OverallWidth->m_value;
            if (win->m_Name) name = win->m_Name->m_value;
        } else if (auto door = std::dynamic_pointer_cast<IfcDoor>(e)) {
            ++doors;
            if (door->m_OverallHeight) h = door->m_OverallHeight->m_value;
            if (door->m_OverallWidth) w = door->m_OverallWidth->m_value;
            if (door->m_Name) name = door->m_Name->m_value;
        } else {
            continue;
        }
        if (shown++ < 3)
            std::cout << "#" << id << " " << utf8.to_bytes(name) << " h=" << h * lf << " m w=" << w * lf
                      << " m\n";
    }
    // On Linux ru_maxrss is in KiB, hence the division by 1024. It is the peak of the whole
    // process, text copies included.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf(
        "%s: %zu entities, %d windows, %d doors, schema %d, length factor %g, load %.0f ms, peak %ld MiB\n",
        how.c_str(), model->getMapIfcEntities().size(), windows, doors,
        int(model->getIfcSchemaVersion().m_ifc_file_schema_enum), lf,
        std::chrono::duration<double, std::milli>(t1 - t0).count(), ru.ru_maxrss / 1024);
}
