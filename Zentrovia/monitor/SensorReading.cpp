#include "Zentrovia/monitor/SensorReading.h"

#include "Zentrovia/fan/FanReadAlert.h"

int ReadSensorChannel(SensorChannel channel) { return ReadForDisplay(ChannelInfo(channel).reading); }
