// The screen of a text that was read back.
#pragma once

namespace torvelin {
struct Record;
}

namespace torvelin::reader {

void show_read_result(const Record& record);

}  // namespace torvelin::reader
