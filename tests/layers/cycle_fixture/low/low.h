// Served by low_read.cpp and low_write.cpp.
#pragma once
