#pragma once
// The M-Bus scans as their targets step them, for the targets (which take
// every answer from the input) and the seed writer (which answers as a
// converter and meters would, and writes down what it answered).

#include "framework/System.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The answer to a request the scan sent: "" none (the scan waits for its
// time-out), nullopt when there are no more (the scan is stopped).
using TFuzzAnswer = std::function<std::optional<std::string>(const ByteString& Request)>;

// How: bit 0 secondary addresses, 1 application reset, 2 SND_NKE, 3 a fixed
// C field, 4 over the serial road (no port opened) instead of UDP, 5 9600
// baud; Parity modulo 3; Cut_After the frames read after the first.
void Fuzz_Wired_Scan(std::uint8_t How, std::uint8_t Parity, std::uint8_t Cut_After, const TFuzzAnswer& Answer);

// Before each step of the wireless scan: a telegram heard, a key typed for
// the first meter heard; Stop when nothing more comes.
struct TFuzzWirelessStep {
    bool Stop = false;
    std::optional<std::string> Telegram;
    std::optional<std::array<Byte, 16>> Key;
};
void Fuzz_Wireless_Scan(int Mode, int Radio_Channel, const std::function<TFuzzWirelessStep()>& Before,
                        const TFuzzAnswer& Answer);
